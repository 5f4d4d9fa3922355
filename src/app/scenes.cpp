#include "app/scenes.h"

#include "app/gallery_scene.h"
#include "app/game_scene.h"
#include "app/host.h"
#include "shell/theme/scene_loader.h"
#include "platform/object.h"
#include "platform/scene/camera.h"
#include "platform/scene/sprite_renderer.h"

namespace tessera {

namespace {
void BuildEmptyScene() {
    Object* cam = Object::Create("Main Camera");
    cam->SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>()->FitWidth(22);
}
}  // namespace

bool BuildScene(const std::string& name, Host& host) {
    // The theme's scene is the game's one scene, under the name a theme choice loads.
    if (name == "game" || name == SceneConstants::SCENE_GENERIC_THEME) {
        BuildGameScene(host);
        return true;
    }
    if (name == "empty") {
        BuildEmptyScene();
        return true;
    }
    if (name == "gallery") {
        BuildGalleryScene();
        return true;
    }
    return false;
}

}  // namespace tessera
