#pragma once
// The rotation resource's rotate-mode event, declared here so that the holders can listen
// before the rotation button (RotationHolder) exists. RotationHolder exposes it under its own
// name:
//
//   class RotationHolder : public Component {
//       inline static Event<>& OnEnableRotatePentoMinos = RotationHolderEvents::OnEnableRotatePentoMinos;
//   };
#include "platform/event.h"

namespace tessera {

struct RotationHolderEvents {
    // Rotate mode is on: every holder shows its rotate marker.
    inline static Event<> OnEnableRotatePentoMinos;
};

}  // namespace tessera
