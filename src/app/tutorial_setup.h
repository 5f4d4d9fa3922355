#pragma once
namespace tessera {
class Object;
// The tutorial manager with its pointer layer (a UI object above the screens and below the
// dialogs), handed to the game as its TutorialPointer; the "tutorial" field of the state dump.
void BuildTutorials(Object* pointerLayer);
}  // namespace tessera
