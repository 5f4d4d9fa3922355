#include "app/scenes.h"

#include "app/gallery_scene.h"
#include "app/game_scene.h"
#include "app/host.h"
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
    if (name == "game") {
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
