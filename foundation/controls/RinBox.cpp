/*
 * Paints a framed panel whose colour follows its enabled and focused state and whose caption label
 * sits at one of nine places. Setters and events update the state, move the label or request a
 * repaint, and paintEvent then asks Color for the background. Focus is followed through the
 * application's focusChanged signal, because it is mostly the children that receive it.
 */
#include "foundation/controls/RinBox.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>

TRinBox::TRinBox(QWidget* parent) : QWidget(parent), FLabel(new QLabel(this)) {
    setObjectName(QStringLiteral("RinBox"));
    setFocusPolicy(Qt::NoFocus);
    resize(width(), 19);
    FLabel->setObjectName(QStringLiteral("Caption"));
    FLabel->setAutoFillBackground(false);
    FLabel->setVisible(false);
    // Colors also hands out the set itself for editing, so a repaint depends on this callback and
    // not on SetColors.
    FColors.OnChange = [this] { update(); };
    FFocusConnection = connect(qApp, &QApplication::focusChanged, this, &TRinBox::FocusChanged);
}

TRinBox::~TRinBox() {
    // Qt drops the connection only in ~QObject, after the children (and
    // the focus they hold) have gone: a focus change then would reach a box
    // that is no longer one.
    disconnect(FFocusConnection);
    FColors.OnChange = nullptr;
}

void TRinBox::SetCaption(const QString& value) {
    FCaption = value;
    FLabel->setText(value);
    FLabel->adjustSize();
    FLabel->setVisible(!value.isEmpty());
    PlaceCaption();
}

void TRinBox::SetCaptionPosition(TCaptionPosition value) {
    FCaptionPosition = value;
    PlaceCaption();
    update();
}

void TRinBox::SetColors(const TColors& value) {
    FColors.Assign(value);
}

void TRinBox::SetParentColor(bool value) {
    FParentColor = value;
    update();
}

void TRinBox::SetEnabled(bool value) {
    setEnabled(value);
    update();
}

// The parent's colour comes first, then focus, then the enabled state. The invalid colour makes
// paintEvent skip the fill.
QColor TRinBox::Color() const {
    if (FParentColor) {
        return QColor();
    }
    if (FFocused) {
        return FColors.Focused();
    }
    return isEnabled() ? FColors.Enabled() : FColors.Disabled();
}

void TRinBox::PlaceCaption() {
    // The enumeration runs row by row, three to a row, and must keep that order: lpCenterRight is
    // 5, giving column 2 and row 1.
    const int column = int(FCaptionPosition) % 3;
    const int row = int(FCaptionPosition) / 3;
    int left = 1;
    if (column == 1) {
        left = (width() - FLabel->width()) / 2;
    } else if (column == 2) {
        left = width() - FLabel->width() - 1;
    }
    int top = 1;
    if (row == 1) {
        top = (height() - FLabel->height()) / 2;
    } else if (row == 2) {
        top = height() - FLabel->height();
    }
    FLabel->move(left, top);
}

void TRinBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = Color();
    if (color.isValid()) {
        painter.fillRect(rect(), color);
    }
    // The frame colour is combined by bitwise AND with the pixels below it, so the fill has to be
    // painted first.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.setPen(DovColors::InactiveCaptionGradientColor());
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, hence the
    // reduction by one.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TRinBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceCaption();
}

void TRinBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
}

void TRinBox::FocusChanged(QWidget*, QWidget* now) {
    // Focus that goes to another window neither enters nor leaves the box.
    if (!now || now->window() != window()) {
        return;
    }
    bool inside = now == this || isAncestorOf(now);
    // Focus moving between two children changes nothing, so OnHintString is called only on
    // entering and leaving.
    if (inside == FFocused) {
        return;
    }
    FFocused = inside;
    update();
    if (OnHintString) {
        OnHintString(this, inside ? FHintString : QStringList());
    }
}
