#pragma once

#include <vector>

#include "engine/core/Sprite.h"

// The row of dots under a pager: one per page, 10 points apart, the selected one highlighted.
class PageIndicator : public engine::Node {
  public:
    // Null when the dot pictures cannot be loaded or the count is below one.
    static engine::RefPtr<PageIndicator> create(int count);

    void setSelectedIndex(int index);
    void selectNext();
    void selectPrev();
    int getSelectedIndex() const { return selected_; }
    int getCount() const { return static_cast<int>(dots_.size()); }
    engine::Sprite* getDot(int index) const;

    static constexpr float kGap = 10;
    static constexpr const char* kDot = "ui/team/page_dot.png";
    static constexpr const char* kDotSelected = "ui/team/page_dot_hl.png";

  private:
    bool init(int count);
    std::vector<engine::Sprite*> dots_;
    int selected_ = -1;
};
