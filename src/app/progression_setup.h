#pragma once
namespace tessera {
// Collectables and tough squares, the rotation resource's hooks and the saved game in progress.
void BuildProgression();
}  // namespace tessera
