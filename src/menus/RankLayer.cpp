/*
 * Adds up the career's mission and cup progress once, at creation, and lays it out as three rows
 * on a background, with a trophy on top. The figures are kept in members for the getters and do
 * not follow later career changes, so a fresh panel is needed to show them.
 */
#include "menus/RankLayer.h"

#include <algorithm>
#include <cstdio>

#include "data/GameDataMgr.h"
#include "engine/core/BitmapFont.h"
#include "engine/core/Sprite.h"
#include "menus/MenuUi.h"
#include "widgets/Caption.h"

using namespace engine;

RefPtr<RankLayer> RankLayer::create(GameDataMgr& career) {
    RefPtr<RankLayer> l(new RankLayer());
    return l->init(career) ? l : nullptr;
}

bool RankLayer::init(GameDataMgr& career) {
    setCascadeOpacityEnabled(true);
    for (int level = 1; level <= career.getLevelsCount(); ++level)
        for (const GameStage& s : career.getStages(level)) {
            // Locked stages count towards the total but not towards the collected stars: 10 stages
            // with 4 unlocked at 2 stars each read 8/30.
            total_ += 3;
            if (s.isUnlocked()) {
                collected_ += s.getStars();
                furthest_ = std::max(furthest_, level);
            }
        }
    // Keeps the picture number within rank_01.png to rank_05.png, even for a career with more
    // levels.
    furthest_ = std::clamp(furthest_, 1, 5);
    // The stage after the best one is shown, held to 1..7: a best of 2 shows 3, and a best of 7
    // still shows 7.
    cupStage_ = std::clamp(career.getCupStageMaxLevel() + 1, 1, 7);

    RefPtr<Sprite> bg = Sprite::create("ui/rank/rank_bg.png");
    if (!bg)
        return false;
    const Vector2 fs = bg->getContentSize();
    setContentSize(fs);
    setAnchorPoint({0.5f, 0.5f});
    bg->setPosition({fs.x / 2, fs.y / 2});
    addChild(bg);
    if (RefPtr<Sprite> title = Sprite::create("ui/rank/rank_title.png")) {
        title->setPosition({fs.x / 2, fs.y - title->getContentSize().y / 2 - 10});
        menu_ui::RibbonTitle(*title, "LS_363");
        bg->addChild(title);
    }
    const float rowsAt[3] = {320, 225, 135};
    Node* rows[3] = {};
    for (int i = 0; i < 3; ++i) {
        RefPtr<Sprite> row = Sprite::create("ui/rank/rank_item_bg.png");
        if (!row)
            return false;
        // Row heights are given for a background 557 high and scaled to the real one: 225 becomes
        // 450 on a background of 1114.
        row->setPosition({fs.x / 2, fs.y * rowsAt[i] / 557.0f});
        bg->addChild(row);
        rows[i] = row.get();
    }
    // Places a node at a fraction of the row's width, centred in height. A null node is skipped,
    // so a missing picture leaves a gap, while a missing background or row makes init fail.
    const auto put = [](Node* row, RefPtr<Node> n, float at) {
        if (!n)
            return;
        n->setPosition({row->getContentSize().x * at, row->getContentSize().y / 2});
        row->addChild(n);
    };
    char text[48];
    std::snprintf(text, sizeof text, "rank_%02d.png", furthest_);
    put(rows[0], Sprite::create(std::string("ui/rank/") + text), 0.12f);
    put(rows[0], Sprite::create("ui/rank/rank_icon_02.png"), 0.57f);
    std::snprintf(text, sizeof text, "%d/%d", collected_, total_);
    starsText_ = text;
    put(rows[0], BitmapLabel::create(text, "ui/rank/rank_num.fnt"), 0.8f);

    // The rows' names, dark on their light plates.
    const auto rowName = [](const char* id, float width) {
        return Caption(menu_ui::Text(id), 28, {26, 35, 126}, {255, 255, 255}, width);
    };
    put(rows[1], rowName("LS_386", 140), 0.2f);
    put(rows[1], Sprite::create("ui/rank/rank_icon_01.png"), 0.57f);
    put(rows[1], menu_ui::CupRoundName(cupStage_), 0.8f);

    put(rows[2], rowName("LS_387", 120), 0.2f);
    // The buffer is reused here; starsText_ already holds its own copy of the star count.
    std::snprintf(text, sizeof text, "%d", career.getCupStageMaxScore());
    // Left of the trophy, which covers the row's right end.
    put(rows[2], BitmapLabel::create(text, "ui/rank/rank_num.fnt"), kBestScoreAt);
    if (RefPtr<Sprite> cup = Sprite::create("ui/rank/rank_cup.png")) {
        cup->setPosition({fs.x * 0.85f, fs.y * 125.0f / 557.0f});
        bg->addChild(cup);
    }
    return true;
}
