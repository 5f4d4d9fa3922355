#pragma once
// The widget gallery (`tessera --scene gallery`): a camera, a row of world sprites and a
// portrait canvas that shows every UI widget, for eyes and for tests. Object names are stable
// ("ButtonNormal", "ButtonDisabled", "Toggle", "TabWeek", "NameField", "List", "Row 7",
// "Status", ...) so scripts can tap them by name; every interaction writes a line to "Status".
namespace tessera {

void BuildGalleryScene();

}  // namespace tessera
