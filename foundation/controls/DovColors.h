#pragma once
// Colours of the maker's boxes: the colour set TColors (enabled, disabled,
// focused) and the system colours the controls name, with the ERP's
// numeric colour codes (0x00BBGGRR) turned into Qt colours.

#include <QColor>

#include <functional>

namespace DovColors {

// A colour code as the ERP stores it: blue in the high byte, red in the low.
QColor FromColorCode(int code);

// The system colours, taken from the application's palette.
QColor WindowColor();          // background of edits and lists
QColor WindowTextColor();
QColor InfoBackgroundColor();  // background of hints
QColor ActiveCaptionColor();
QColor InactiveCaptionGradientColor();

inline constexpr int ColorCodeDisabled = 15527920;  // light grey
inline constexpr int ColorCodeFocused = 16772283;   // light blue
inline constexpr int ColorCodeCream = 15793151;

}  // namespace DovColors

class TColors {
public:
    TColors();

    QColor Enabled() const { return FEnabled; }
    QColor Disabled() const { return FDisabled; }
    QColor Focused() const { return FFocused; }
    void SetEnabled(const QColor& value);
    void SetDisabled(const QColor& value);
    void SetFocused(const QColor& value);
    // Copies the three colours (one notification).
    void Assign(const TColors& source);

    // Called after every change; the owning box repaints.
    std::function<void()> OnChange;

private:
    void Changed();
    QColor FEnabled;
    QColor FDisabled;
    QColor FFocused;
};
