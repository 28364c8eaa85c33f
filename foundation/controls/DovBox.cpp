/*
 * Paints the box and its caption and follows the focus of the whole application to know when it
 * enters or leaves the box. FocusChanged turns each focus move into DoEnter, DoExit or nothing,
 * and these switch FFocused and the caption's font. Recolor derives the painted colour from
 * FFocused, the enabled state and the three configured colours; PlaceLabel derives the caption's
 * position from the width, border and alignment. Setters call whichever of the two their value
 * affects.
 */
#include "foundation/controls/DovBox.h"

#include "foundation/controls/DovColors.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>

TDovBox::TDovBox(QWidget* parent)
    : QWidget(parent),
      FColorEnabled(DovColors::WindowColor()),
      FColorDisabled(DovColors::FromColorCode(DovColors::ColorCodeDisabled)),
      FColorFocus(DovColors::InfoBackgroundColor()),
      FLabel(new QLabel(QStringLiteral("DovBox"), this)) {
    setObjectName(QStringLiteral("DovBox"));
    setFocusPolicy(Qt::NoFocus);
    resize(width(), 34);
    FLabel->setObjectName(QStringLiteral("Label"));
    FLabel->setAutoFillBackground(false);  // the box's colour shows through
    QPalette palette = FLabel->palette();
    palette.setColor(QPalette::WindowText, DovColors::ActiveCaptionColor());
    FLabel->setPalette(palette);
    FLabel->adjustSize();
    // The signal comes from the application, not from the children, so controls added to the box
    // later are covered without registering them.
    FFocusConnection = connect(qApp, &QApplication::focusChanged, this, &TDovBox::FocusChanged);
    Recolor();
    // Placed explicitly because Qt holds back the resize event of a widget that is not yet shown.
    PlaceLabel();
}

TDovBox::~TDovBox() {
    // Qt drops the connection only in ~QObject, after the children (and
    // the focus they hold) have gone: a focus change then would reach a box
    // that is no longer one.
    disconnect(FFocusConnection);
}

void TDovBox::SetColorEnabled(const QColor& value) {
    FColorEnabled = value;
    Recolor();
}

void TDovBox::SetColorDisabled(const QColor& value) {
    FColorDisabled = value;
    Recolor();
}

void TDovBox::SetColorFocus(const QColor& value) {
    FColorFocus = value;
    Recolor();
}

void TDovBox::SetLabelAlign(TLabelAlign value) {
    FLabelAlign = value;
    PlaceLabel();
}

QString TDovBox::LabelText() const {
    return FLabel->text();
}

void TDovBox::SetLabelText(const QString& value) {
    if (FLabel->text() != value) {
        FLabel->setText(value);
        FLabel->adjustSize();
        PlaceLabel();
    }
    Recolor();
}

QFont TDovBox::LabelFont() const {
    return FLabel->font();
}

void TDovBox::SetLabelFont(const QFont& value) {
    FLabel->setFont(value);
    FLabel->adjustSize();
    PlaceLabel();
}

void TDovBox::SetLabelHint(const QString& value) {
    FLabelHint = value;
}

bool TDovBox::LabelVisible() const {
    // isVisible() would also be false while the box itself is not shown; isHidden() tells only of
    // the label's own setting.
    return !FLabel->isHidden();
}

void TDovBox::SetLabelVisible(bool value) {
    FLabel->setVisible(value);
}

void TDovBox::SetBorderWidth(int value) {
    if (FBorderWidth != value) {
        FBorderWidth = value;
        PlaceLabel();
        update();
    }
}

// The focus colour wins even over the disabled one, but only when it differs from the enabled
// colour. When the two are equal, the focus is shown by the underline set in DoEnter.
void TDovBox::Recolor() {
    if (FFocused && FColorFocus != FColorEnabled) {
        FColor = FColorFocus;
    } else {
        FColor = isEnabled() ? FColorEnabled : FColorDisabled;
    }
    update();
}

// With a width of 200, a border of 2 and a label 60 wide, left is 4 when aligned left, 2 + (200 -
// 4 - 60) / 2 = 70 when centred and 200 - 2 - 60 - 2 = 136 when aligned right.
void TDovBox::PlaceLabel() {
    int left = FBorderWidth + 2;
    if (FLabelAlign == laCenter) {
        left = FBorderWidth + (width() - 2 * FBorderWidth - FLabel->width()) / 2;
    } else if (FLabelAlign == laRight) {
        left = width() - FBorderWidth - FLabel->width() - 2;
    }
    FLabel->move(left, FBorderWidth + 1);
}

void TDovBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FColor);
    // The frame is drawn in "mask" mode: it darkens whatever colour the box
    // has without covering it.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    QPen pen(palette().color(QPalette::Mid));
    // A border width of 0 still draws a frame one pixel wide.
    int penWidth = FBorderWidth > 0 ? FBorderWidth : 1;
    pen.setWidth(penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the rectangle's line, so the line moves inwards to keep the whole
    // stroke inside the box. A pen of 3 gives half = 1: the left and top edges move in by 1, the
    // right and bottom by 2.
    int half = penWidth / 2;
    painter.drawRect(rect().adjusted(half, half, -(penWidth - half), -(penWidth - half)));
}

void TDovBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceLabel();
}

void TDovBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Qt also sends this when a parent is enabled or disabled, so the colour follows the parent
    // too.
    if (event->type() == QEvent::EnabledChange) {
        Recolor();
    }
}

void TDovBox::mousePressEvent(QMouseEvent* event) {
    if (FFocusControl && FFocusControl->isEnabled()) {
        FFocusControl->setFocus(Qt::MouseFocusReason);
    }
    QWidget::mousePressEvent(event);
}

void TDovBox::FocusChanged(QWidget* old, QWidget* now) {
    // Focus that leaves for another window (a message, another program)
    // neither enters nor leaves the box: it comes back to where it was.
    if (!now || now->window() != window()) {
        return;
    }
    // A move between two controls inside the box keeps inside true and FFocused set, so neither
    // DoEnter nor DoExit runs.
    bool inside = now == this || isAncestorOf(now);
    if (inside && !FFocused) {
        DoEnter();
    } else if (!inside && FFocused) {
        DoExit();
    }
}

void TDovBox::DoEnter() {
    // Set before Recolor, which reads it to choose the colour.
    FFocused = true;
    FSavedFont = FLabel->font();
    if (FColorFocus == FColorEnabled) {
        QFont underlined = FLabel->font();
        underlined.setUnderline(true);
        FLabel->setFont(underlined);
        QPalette palette = FLabel->palette();
        palette.setColor(QPalette::WindowText, DovColors::ActiveCaptionColor());
        FLabel->setPalette(palette);
    }
    Recolor();
    if (OnHintString) {
        OnHintString(this, FLabelHint);
    }
}

void TDovBox::DoExit() {
    FFocused = false;
    // Takes the underline away by putting back the font saved on entry.
    FLabel->setFont(FSavedFont);
    Recolor();
}
