#pragma once

#include <vector>

#include "match_view/tutorial/LessonCard.h"
#include "world/SoccerPitch.h"

// The seven lesson cards, in the order the tutorials open them: move (01), pass (04), shoot (03),
// attack (02), the match item (07), the side boost (05) and the skills (06).

// Moving: a tap ahead, dots along the way, the footballer runs to the tap.
class Tutorial01Layer : public LessonCard {
  public:
    static engine::RefPtr<Tutorial01Layer> create(GameParam& game);
    engine::Node* getFootballer() const { return footballer_.get(); }

    static constexpr LessonInfo kLesson{lesson_card_move, "LS_124", "move", tutorial_step_move_lesson};

  private:
    explicit Tutorial01Layer(GameParam& game) : LessonCard(game, kLesson) {}
    void buildDemonstration() override;
    void playTutorial(engine::Node* sender, int variant) override;
    engine::RefPtr<engine::Node> footballer_;
};

// Attacking: a swipe onto the opponent who holds the ball, the strike knocks him away.
class Tutorial02Layer : public LessonCard {
  public:
    static engine::RefPtr<Tutorial02Layer> create(GameParam& game);
    engine::Node* getFootballer() const { return footballer_.get(); }
    engine::Node* getOpponent() const { return opponent_.get(); }

    static constexpr LessonInfo kLesson{lesson_card_attack, "LS_125", "attack", tutorial_step_attack_lesson};

  private:
    explicit Tutorial02Layer(GameParam& game) : LessonCard(game, kLesson) {}
    void buildDemonstration() override;
    void playTutorial(engine::Node* sender, int variant) override;
    engine::RefPtr<engine::Node> footballer_, opponent_;
    engine::RefPtr<engine::Sprite> ball_;
};

// Shooting: a swipe towards the goal and the kick.
class Tutorial03Layer : public LessonCard {
  public:
    static engine::RefPtr<Tutorial03Layer> create(GameParam& game);
    engine::Node* getFootballer() const { return footballer_.get(); }

    static constexpr LessonInfo kLesson{lesson_card_shoot, "LS_126", "shoot", tutorial_step_shoot_lesson};

  private:
    explicit Tutorial03Layer(GameParam& game) : LessonCard(game, kLesson) {}
    void buildDemonstration() override;
    void playTutorial(engine::Node* sender, int variant) override;
    engine::RefPtr<engine::Node> footballer_;
};

// Passing: a swipe from the ball holder onto a team-mate and the ball flying over.
class Tutorial04Layer : public LessonCard {
  public:
    static engine::RefPtr<Tutorial04Layer> create(GameParam& game);
    engine::Node* getPasser() const { return passer_.get(); }
    engine::Node* getReceiver() const { return receiver_.get(); }

    static constexpr LessonInfo kLesson{lesson_card_pass, "LS_127", "pass", tutorial_step_pass_lesson};

  private:
    explicit Tutorial04Layer(GameParam& game) : LessonCard(game, kLesson) {}
    void buildDemonstration() override;
    void playTutorial(engine::Node* sender, int variant) override;
    engine::RefPtr<engine::Node> passer_, receiver_;
};

// The side boost: a footballer in the boosted outfit running and striking.
class Tutorial05Layer : public LessonCard {
  public:
    static engine::RefPtr<Tutorial05Layer> create(GameParam& game);
    engine::Node* getFootballer() const { return footballer_.get(); }

    static constexpr LessonInfo kLesson{lesson_card_boost, "LS_128", "team", tutorial_step_boost};

  private:
    explicit Tutorial05Layer(GameParam& game) : LessonCard(game, kLesson) {}
    void buildDemonstration() override;
    void playTutorial(engine::Node* sender, int variant) override;
    engine::RefPtr<engine::Node> footballer_;
};

// The skills: the four skill buttons with their names. Closing it flies three of them towards the
// match's button row; the card leaves and the script moves on half a second later.
class Tutorial06Layer : public LessonCard {
  public:
    static engine::RefPtr<Tutorial06Layer> create(GameParam& game);

    void closeCallback(engine::Node* sender) override;
    // The end of the flight: the card leaves and the script moves on.
    void onButtonFlyDone();
    // A skill button's picture: icon, cover, shine and name.
    engine::RefPtr<engine::Sprite> createSkillButton(SoccerPitch::skill_type skill);
    const std::vector<engine::RefPtr<engine::Sprite>>& getSkillButtons() const { return skillButtons_; }

    static constexpr LessonInfo kLesson{lesson_card_skill, "LS_129", "skill", tutorial_step_skill_card_closed};
    static constexpr float kFlySeconds = 0.5f;

  private:
    explicit Tutorial06Layer(GameParam& game) : LessonCard(game, kLesson) {}
    void buildDemonstration() override;
    void playTutorial(engine::Node*, int) override {}
    std::vector<engine::RefPtr<engine::Sprite>> skillButtons_; // skills 7, 6, 4, 5
};

// The match item: the item button as the match shows it.
class Tutorial07Layer : public LessonCard {
  public:
    static engine::RefPtr<Tutorial07Layer> create(GameParam& game);
    // The match-item button's face for an item and a count.
    static engine::RefPtr<engine::Sprite> createPropsButton(int propsId, int count);
    engine::Sprite* getPropsButton() const { return propsButton_.get(); }

    static constexpr LessonInfo kLesson{lesson_card_props, "LS_134", "props", tutorial_step_props_card_closed};

  private:
    explicit Tutorial07Layer(GameParam& game) : LessonCard(game, kLesson) {}
    void buildDemonstration() override;
    void playTutorial(engine::Node*, int) override {}
    engine::RefPtr<engine::Sprite> propsButton_;
};
