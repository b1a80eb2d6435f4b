#include "simulation/PitchParam.h"

PitchParam::PitchParam() {
    gunmu.lane_top = height;
    gunmu.lane_bottom = 0.0f;
    gunmu.start_x = 0.0f;
    gunmu.stagger = gunmu.log_size.x * 4.0f / 300.0f;
    // The items' and hazards' areas are defaults of the parameters, inset 200 from the pitch of
    // the constructor (3420 x 873, so 3020 x 473). Like the log lanes they keep the constructor's
    // height when a match sets the pitch to 870: prepareData does not redraw them.
    const Rect2 itemArea(200.0f, 200.0f, width - 400.0f, height - 400.0f);
    fly_shoes.area = itemArea;
    ice_bomb.area = itemArea;
    lianqiu.area = itemArea;
    shield.area = itemArea;
    yanjiang.area = itemArea;
    sandian.area = itemArea;
    shuriken.area = itemArea;
    prepareData();
}

void PitchParam::prepareData() {
    goal_band_centre = (goal_band_top + goal_band_bottom) / 2.0f;
    width_copy = width;
    height_copy = height;
    half_width = width / 2.0f;
    half_height = height / 2.0f;
    net_left_x = -net_depth;
    net_right_x = width + net_depth;
    goal_band_width = goal_band_top - goal_band_bottom - 45.0f;
    width_copy2 = width;
    centre_x = width / 2.0f;
    centre_y = height / 2.0f;
    view_scroll_ratio = view_scroll_width / width;
    inner_area = Rect2(23.0f, 23.0f, width - 46.0f, height - 46.0f);
    gunmu.end_x = width;
}
