/*
 * Declares the box together with the state its painting depends on. The configured colours, the
 * border width and the alignment are inputs; the painted colour and the label's position are
 * worked out from them again when they change. Focus is tracked through one connection to the
 * application, which lives as long as the box.
 */
#pragma once
// TDovBox: a coloured panel with a caption label that frames a group of
// controls and shows when the focus is inside it.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

enum TLabelAlign { laLeft, laCenter, laRight };

class TDovBox : public QWidget {
    Q_OBJECT
public:
    explicit TDovBox(QWidget* parent = nullptr);
    ~TDovBox() override;

    QColor ColorEnabled() const { return FColorEnabled; }
    QColor ColorDisabled() const { return FColorDisabled; }
    QColor ColorFocus() const { return FColorFocus; }
    void SetColorEnabled(const QColor& value);
    void SetColorDisabled(const QColor& value);
    void SetColorFocus(const QColor& value);

    TLabelAlign LabelAlign() const { return FLabelAlign; }
    void SetLabelAlign(TLabelAlign value);
    QString LabelText() const;
    void SetLabelText(const QString& value);
    QFont LabelFont() const;
    void SetLabelFont(const QFont& value);
    QString LabelHint() const { return FLabelHint; }
    void SetLabelHint(const QString& value);
    bool LabelVisible() const;
    void SetLabelVisible(bool value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);
    QWidget* FocusControl() const { return FFocusControl; }
    // The control is not owned. A click on the box gives it the focus if it is enabled.
    void SetFocusControl(QWidget* value) { FFocusControl = value; }

    // The colour the box is painted in now.
    QColor Color() const { return FColor; }
    QLabel* Label() const { return FLabel; }
    bool Focused() const { return FFocused; }

    // Called with LabelHint when the focus enters the box.
    std::function<void(TDovBox* sender, const QString& hintString)> OnHintString;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FocusChanged(QWidget* old, QWidget* now);
    // Kept so that the destructor can cut this connection before the children go.
    QMetaObject::Connection FFocusConnection;
    void DoEnter();
    void DoExit();
    void Recolor();
    void PlaceLabel();

    QColor FColorEnabled;
    QColor FColorDisabled;
    QColor FColorFocus;
    // Derived by Recolor; a direct change would last only until the next call.
    QColor FColor;
    TLabelAlign FLabelAlign = laLeft;
    QString FLabelHint;
    int FBorderWidth = 0;
    // Becomes null by itself when the control is destroyed, so a later click finds nothing to
    // focus.
    QPointer<QWidget> FFocusControl;
    // Owned by the box as its Qt child.
    QLabel* FLabel;
    // Meaningful only while FFocused is true: DoEnter fills it and DoExit puts it back.
    QFont FSavedFont;
    bool FFocused = false;
};
