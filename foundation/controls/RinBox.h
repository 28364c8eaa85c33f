#pragma once
// TRinBox: the panel that frames the converter's screens, with a caption
// placed by TCaptionPosition and a colour set for enabled, disabled and
// focused.

#include "foundation/controls/DovColors.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;

enum TCaptionPosition {
    lpTopLeft,
    lpTopCenter,
    lpTopRight,
    lpCenterLeft,
    lpCenterCenter,
    lpCenterRight,
    lpBottomLeft,
    lpBottomCenter,
    lpBottomRight,
};

class TRinBox : public QWidget {
    Q_OBJECT
public:
    explicit TRinBox(QWidget* parent = nullptr);
    ~TRinBox() override;

    QString Caption() const { return FCaption; }
    // The label shows only a caption that is not empty.
    void SetCaption(const QString& value);
    TCaptionPosition CaptionPosition() const { return FCaptionPosition; }
    void SetCaptionPosition(TCaptionPosition value);
    const TColors& Colors() const { return FColors; }
    TColors& Colors() { return FColors; }
    void SetColors(const TColors& value);
    QStringList HintString() const { return FHintString; }
    void SetHintString(const QStringList& value) { FHintString = value; }
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    void SetEnabled(bool value);

    // The colour the box is painted in now (invalid when it takes its
    // parent's).
    QColor Color() const;
    QLabel* CaptionLabel() const { return FLabel; }
    bool Focused() const { return FFocused; }

    // Called with HintString when the focus enters the box, with an empty
    // list when it leaves.
    std::function<void(TRinBox* sender, const QStringList& hintString)> OnHintString;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FocusChanged(QWidget* old, QWidget* now);
    QMetaObject::Connection FFocusConnection;
    void PlaceCaption();

    QString FCaption;
    TCaptionPosition FCaptionPosition = lpCenterCenter;
    TColors FColors;
    QStringList FHintString;
    bool FParentColor = false;
    bool FFocused = false;
    QLabel* FLabel;
};
