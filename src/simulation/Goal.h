#pragma once

#include "base/Vector2.h"

// One goal mouth with its scoring test. The count is of goals conceded into this goal.
class Goal {
  public:
    Goal(Vector2 leftPost, Vector2 rightPost, Vector2 facing)
        : leftPost_(leftPost), rightPost_(rightPost), facing_(facing), centre_((leftPost + rightPost) / 2.0f) {}

    // `now` is the ball's position, `before` its position one update earlier. True (and counted)
    // when the last step crossed the line strictly between the posts, or the ball lies in the box
    // behind the line.
    bool Scored(const Vector2& now, const Vector2& before);

    // The y span of the box behind the line that scores: the mouth and 10 units beyond each post.
    float ScoringBoxLowY() const;
    float ScoringBoxHighY() const;
    bool InScoringBox(float y) const { return y >= ScoringBoxLowY() && y <= ScoringBoxHighY(); }

    Vector2 LeftPost() const { return leftPost_; }
    Vector2 RightPost() const { return rightPost_; }
    Vector2 Facing() const { return facing_; }
    Vector2 Center() const { return centre_; }
    int NumGoalsScored() const { return goalsScored_; }
    void SetGoalsScored(int n) { goalsScored_ = n; }
    void ResetGoalsScored() { goalsScored_ = 0; }

  private:
    Vector2 leftPost_, rightPost_, facing_, centre_;
    int goalsScored_ = 0;
};
