// The activity indicator of the native layer: a spinning wheel in a dark box at the
// centre of the canvas; while it shows, touches do not reach the app.
#pragma once

#include "engine/display.h"
#include "engine/loop.h"

namespace eng {

class Stage;

class ActivityIndicator {
public:
    ActivityIndicator(Loop& loop, Stage& stage);
    ~ActivityIndicator();
    ActivityIndicator(const ActivityIndicator&) = delete;
    ActivityIndicator& operator=(const ActivityIndicator&) = delete;

    void setVisible(bool on);
    bool visible() const;

private:
    void spin();

    Loop& loop_;
    Stage& stage_;
    Group* layer_ = nullptr;
    Node* spinner_ = nullptr;
    TimerId spinTimer_;
};

}  // namespace eng
