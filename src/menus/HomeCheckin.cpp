/*
 * Runs the home scene's daily check-in as one request with two possible endings. ask() sends it
 * through the flow's CheckinManager and registers callbacks that hold this object; onAnswer()
 * applies the awards and shows them, while onFailure() shows at most a toast. waiting_ is true
 * from the request until either ending, and stop() uses it to withdraw the callbacks.
 */
#include "menus/HomeCheckin.h"

#include "base/Log.h"
#include "data/store/GameSettings.h"
#include "menus/GameFlow.h"
#include "menus/GreetingLayer.h"
#include "menus/MenuUi.h"
#include "online/CheckinAwards.h"
#include "online/CheckinManager.h"
#include "widgets/Dialogs.h"
#include "widgets/Toast.h"

using namespace engine;

namespace {

GameSettings& Settings() {
    return *GameSettings::getInstance();
}

} // namespace

HomeCheckin::HomeCheckin(Node& screen, std::function<void()> balancesChanged)
    : screen_(screen), balancesChanged_(std::move(balancesChanged)) {}

void HomeCheckin::ask() {
    if (!Settings().getBoolForKey(SettingsKey::kStarterRewardTaken))
        return;
    GameFlow* flow = GameFlow::current();
    CheckinManager* checkin = flow ? flow->checkin() : nullptr;
    if (!checkin)
        return;
    checkin->checkin();
    // Set before the callbacks are registered, so an answer delivered during the registration
    // still leaves it false afterwards.
    waiting_ = true;
    checkin->registerCheckinCallbacks([this](const std::string& content) { onAnswer(content); },
                                      [this](int status) { onFailure(status); });
}

void HomeCheckin::stop() {
    // The callbacks capture this object, so an open request has to let go of them before the
    // screen goes.
    if (waiting_)
        if (GameFlow* flow = GameFlow::current(); flow && flow->checkin())
            flow->checkin()->unregisterCheckinCallbacks();
    waiting_ = false;
}

void HomeCheckin::onAnswer(const std::string& content) {
    waiting_ = false;
    GameFlow* flow = GameFlow::current();
    if (!flow)
        return;
    SettingsAwardStore store(Settings());
    // Granted for the day the request left on, even when the answer came back after midnight.
    CheckinManager* checkin = flow->checkin();
    const std::string day = checkin && !checkin->answerDay().empty() ? checkin->answerDay() : flow->today();
    const CheckinGrant grant = applyCheckinAwards(content, store, day);
    KbLog("checkinDays:%d", grant.checkinDays);
    if (!grant.granted)
        return; // collected earlier today
    if (!grant.awards.empty()) {
        std::string message = menu_ui::Text("LS_038");
        // Each award adds one line: a label picked by item id, then the count. An id other than
        // 100 or 101 is printed itself, so id 205 with count 3 ends in "205 3".
        for (const CheckinAward& a : grant.awards) {
            if (a.itemId == "100")
                message += menu_ui::Text("LS_039");
            else if (a.itemId == "101")
                message += menu_ui::Text("LS_040");
            else
                message += menu_ui::Text("LS_041") + a.itemId + " ";
            message += std::to_string(a.itemCount) + "\n";
        }
        if (RefPtr<MessageBox> box = MessageBox::create(message, true))
            screen_.addChild(box, 254);
    }
    balancesChanged_();
    if (RefPtr<GreetingLayer> greeting = GreetingLayer::create(grant.checkinDays)) {
        greeting->onClose([this] { balancesChanged_(); });
        // Far above the awards box at 254, so the calendar is seen first.
        screen_.addChild(greeting, 20000);
    }
}

void HomeCheckin::onFailure(int status) {
    waiting_ = false;
    KbLog("err:%d", status);
    GameFlow* flow = GameFlow::current();
    // The flag is kept by the flow rather than here, so a new home scene under the same flow stays
    // quiet.
    if (!flow || flow->checkinFailureShown())
        return;
    if (flow->today() == Settings().getStringForKey(SettingsKey::kLastGreetingDate))
        return;
    flow->setCheckinFailureShown();
    Toast::show(menu_ui::Text("LS_042"), &screen_, nullptr, nullptr);
}
