#pragma once

#include <string>

namespace engine {
class Director;
class Node;
} // namespace engine

// A screen that names itself in the game's log (docs/formats.md, "screen: NAME").
class NamedScreen {
  public:
    virtual ~NamedScreen() = default;
    // Its name; empty while it takes no input yet (a camera still moving, a count-down).
    virtual std::string screenName() const = 0;
};

// Logs "screen: NAME" (the game's log: stderr in a window) once the screen the player faces is up
// and takes input: the modal layer on top (ModalStack), or with none up the scene's outermost named
// screen; nothing while any modal panel pops in or out (it swallows every touch meanwhile). A name
// is said on the tick after it became true, so the frame that shows it has been presented, and
// never hangs on a frame being drawn again. Said again whenever another screen came between.
class ScreenLog {
  public:
    explicit ScreenLog(engine::Director& director);
    ~ScreenLog();
    ScreenLog(const ScreenLog&) = delete;
    ScreenLog& operator=(const ScreenLog&) = delete;

    // The name of the screen that faces the player under `root` now; empty while none takes input.
    static std::string frontName(engine::Node* root);

  private:
    void tick();

    engine::Director& director_;
    std::string seen_; // the front's name on the tick before
    std::string said_; // the name said last, until the front changes
};
