#pragma once

#include "engine/core/Node.h"

namespace engine {

// The root of what the director shows: window-sized, placed by its corner.
class Scene : public Node {
  public:
    static RefPtr<Scene> create();
    Scene();
};

} // namespace engine
