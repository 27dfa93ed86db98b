// The phone's screen brightness: what it is, a level the app sets while a code is shown to
// a scanner, and giving it back to the phone's own setting. The simulator's stand-in keeps
// a level of its own and says every change on the console.
#pragma once

namespace eng {

class ScreenBrightness {
public:
    virtual ~ScreenBrightness() = default;
    // 0 (darkest) to 1 (full), as the screen shows it now.
    virtual double level() const = 0;
    // The app holds the screen at `level` (clamped to 0..1) until restore().
    virtual void setLevel(double level) = 0;
    // The phone's own setting again.
    virtual void restore() = 0;
    // True while the app holds a level.
    virtual bool held() const = 0;
};

// The simulator's screen: the phone's setting is `phoneLevel`; each change prints
// "Brightness: 1.00 (held by the app)" or "Brightness: 0.50 (the phone's setting)".
class SimulatedBrightness final : public ScreenBrightness {
public:
    explicit SimulatedBrightness(double phoneLevel = 0.5);
    double level() const override;
    void setLevel(double level) override;
    void restore() override;
    bool held() const override { return held_; }

private:
    double phone_;
    double level_ = 0;
    bool held_ = false;
};

}  // namespace eng
