/*
 * Asks on each scheduler tick which screen faces the player and logs its name once it has held for
 * two ticks in a row. frontName gives up while a panel pops, then prefers the top modal layer over
 * the outermost named screen.
 */
#include "widgets/ScreenLog.h"

#include "base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "widgets/ModalStack.h"

using namespace engine;

namespace {

// The outermost named screen on screen, in drawing order.
NamedScreen* Outermost(Node* n) {
    // Stops at the first name on the way down, so a named screen inside another is not reported.
    if (auto* named = dynamic_cast<NamedScreen*>(n))
        return named;
    for (const auto& child : n->getChildren())
        if (child->isVisible())
            if (NamedScreen* found = Outermost(child.get()))
                return found;
    return nullptr;
}

// Whether a modal layer pops in or out: while one does it swallows every touch, whatever is in front.
bool AnyPopping(Node* n) {
    if (auto* l = dynamic_cast<NoTouchLayer*>(n); l && l->isRunning() && l->isTouchEnabled() && l->isAnimating())
        return true;
    for (const auto& child : n->getChildren())
        if (AnyPopping(child.get()))
            return true;
    return false;
}

} // namespace

ScreenLog::ScreenLog(Director& director) : director_(director) {
    director_.scheduler().schedule([this](float) { tick(); }, this, 0.0f, Scheduler::kRepeatForever, 0.0f, false,
                                   "screen-log");
}

ScreenLog::~ScreenLog() {
    // The scheduled callback holds this pointer, so it must go before the object does.
    director_.scheduler().unscheduleAllForTarget(this);
}

std::string ScreenLog::frontName(Node* root) {
    if (!root || AnyPopping(root))
        return "";
    if (NoTouchLayer* top = ModalStack::top(root))
        return top->screenName();
    NamedScreen* named = Outermost(root);
    return named ? named->screenName() : "";
}

void ScreenLog::tick() {
    const std::string name = frontName(director_.getRunningScene());
    // For the names "", "panel", "panel", "panel" the second tick only records the change, the
    // third logs it and the fourth stays silent.
    if (name != seen_) {
        seen_ = name;
        said_.clear();
        return;
    }
    if (name.empty() || name == said_)
        return;
    said_ = name;
    KbLog("screen: %s", name.c_str());
}
