/*
 * Turns colour codes and palette roles into Qt colours, and holds the colour set whose setters
 * store a value and then report it through OnChange.
 */
#include "foundation/controls/DovColors.h"

#include <QApplication>
#include <QPalette>

namespace DovColors {

// ColorCodeDisabled, 15527920 or 0xECEFF0, gives red 240, green 239 and blue 236. Bits above the
// low 24 are ignored.
QColor FromColorCode(int code) {
    return QColor(code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF);
}

QColor WindowColor() {
    // The Active group is named so that the colour stays the same while the window is inactive.
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

QColor WindowTextColor() {
    return QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

QColor InfoBackgroundColor() {
    return QApplication::palette().color(QPalette::Active, QPalette::ToolTipBase);
}

QColor ActiveCaptionColor() {
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

QColor InactiveCaptionGradientColor() {
    // The palette has no caption gradient; the pale blue of the ERP's
    // screens stands in for it.
    return QColor(215, 228, 242);
}

}  // namespace DovColors

TColors::TColors()
    : FEnabled(DovColors::WindowColor()),
      FDisabled(DovColors::FromColorCode(DovColors::ColorCodeDisabled)),
      FFocused(DovColors::FromColorCode(DovColors::ColorCodeFocused)) {}

void TColors::SetEnabled(const QColor& value) {
    FEnabled = value;
    Changed();
}

void TColors::SetDisabled(const QColor& value) {
    FDisabled = value;
    Changed();
}

void TColors::SetFocused(const QColor& value) {
    FFocused = value;
    Changed();
}

// OnChange is not copied, so each set keeps notifying its own owner.
void TColors::Assign(const TColors& source) {
    FEnabled = source.FEnabled;
    FDisabled = source.FDisabled;
    FFocused = source.FFocused;
    Changed();
}

void TColors::Changed() {
    // An empty std::function would throw if called.
    if (OnChange) {
        OnChange();
    }
}
