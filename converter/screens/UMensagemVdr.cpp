#include "converter/screens/UMensagemVdr.h"

#include "foundation/controls/DovColors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int PictureSize = 48;
constexpr int ButtonWidth = 90;
constexpr int ButtonHeight = 28;
constexpr int EscButtonWidth = 140;
// Design places of "Sim" (left edge) and "Não" (right edge); they keep
// their proportion of the width when the dialog grows.
constexpr int SimLeft = 85;
constexpr int NaoRight = 275;

QPixmap StandardPicture(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which).pixmap(PictureSize, PictureSize);
}

// A padlock over a person's outline: the client whose sales are blocked.
QPixmap BlockedClientPicture() {
    QPixmap picture(PictureSize, PictureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 90, 90));
    painter.drawEllipse(QRectF(10, 2, 16, 16));           // head
    painter.drawRoundedRect(QRectF(4, 20, 28, 24), 8, 8);  // body
    painter.setPen(QPen(QColor(200, 30, 30), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(27, 18, 14, 16), 0, 180 * 16);  // shackle
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 30, 30));
    painter.drawRoundedRect(QRectF(24, 26, 20, 18), 3, 3);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(31.5, 31, 5, 5));
    return picture;
}

// The dialog is never wider than this share of the screen's free area.
constexpr int ScreenShareNumerator = 4;
constexpr int ScreenShareDenominator = 5;

// The text's lines laid out in width: broken at blanks, and inside a word
// (a long path) only where the word alone is wider than the line. Answers
// the height the lines take.
int LayOutLines(QTextLayout& layout, qreal width) {
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

// A plain-text label that wraps as LayOutLines does; QLabel's own word
// wrap lets a word longer than the line run past the label's edge.
class TRotuloQuebrado : public QLabel {
public:
    using QLabel::QLabel;

    // The text's own lines: some texts end theirs in CR LF.
    QStringList Lines() const {
        QString lines = text();
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return lines.split(QLatin1Char('\n'));
    }
    // The text laid out in width, its own lines kept.
    QTextLayout* NewLayout() const { return new QTextLayout(Lines().join(QChar::LineSeparator), font()); }
    // The widths here are the font metrics' whole pixels, rounded to the
    // nearest; the lines' own advance may be up to half a pixel more.
    int HeightFor(int width) const {
        std::unique_ptr<QTextLayout> layout(NewLayout());
        return LayOutLines(*layout, width + 0.5);
    }
    // The widest line of the text unwrapped.
    int NaturalWidth() const {
        int widest = 0;
        for (const QString& line : Lines()) {
            widest = std::max(widest, fontMetrics().horizontalAdvance(line));
        }
        return widest;
    }

    // Kept clear right of the lines, as the dialog leaves it.
    static constexpr int RightMargin = 10;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return HeightFor(width - RightMargin); }
    QSize sizeHint() const override { return {NaturalWidth() + RightMargin, HeightFor(NaturalWidth())}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent*) override {
        std::unique_ptr<QTextLayout> layout(NewLayout());
        const int height = LayOutLines(*layout, width() - RightMargin + 0.5);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        layout->draw(&painter, QPointF(0, std::max(0, (this->height() - height) / 2)));
    }
};

QLabel* NewPicture(QWidget* parent, const char* name, const QPixmap& pixmap) {
    QLabel* picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setPixmap(pixmap);
    picture->setGeometry(8, 8, PictureSize, PictureSize);
    picture->hide();
    return picture;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, int width) {
    QPushButton* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->resize(width, ButtonHeight);
    button->hide();
    return button;
}

}  // namespace

bool ExibeMensagem(const std::string& texto, int tipo) {
    TFrmMensagem dialog(QApplication::activeWindow());
    dialog.SetTexto(texto);
    dialog.SetTipo(tipo);
    dialog.exec();
    return dialog.Resposta();
}

TFrmMensagem::TFrmMensagem(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmMensagem"));
    setWindowTitle(QStringLiteral("Atenção"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, DovColors::FromColorCode(DovColors::ColorCodeCream));
    setPalette(colours);
    setFixedSize(DesignWidth, DesignHeight);

    BitMapError = NewPicture(this, "BitMapError", StandardPicture(QStyle::SP_MessageBoxCritical));
    BitMapInterrog = NewPicture(this, "BitMapInterrog", StandardPicture(QStyle::SP_MessageBoxQuestion));
    BitmapAlerta = NewPicture(this, "BitmapAlerta", StandardPicture(QStyle::SP_MessageBoxWarning));
    BitMapConfirm = NewPicture(this, "BitMapConfirm", StandardPicture(QStyle::SP_DialogApplyButton));
    BitMapCancel = NewPicture(this, "BitMapCancel", StandardPicture(QStyle::SP_DialogCancelButton));
    BitMapBloqueioCliente = NewPicture(this, "BitMapBloqueioCliente", BlockedClientPicture());

    cxLabel1 = new TRotuloQuebrado(this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxLabel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cxLabel1->setTextFormat(Qt::PlainText);

    FBar = new QWidget(this);
    FBar->setObjectName(QStringLiteral("PanelBotoes"));
    BtSim = NewButton(FBar, "BtSim", QStringLiteral("&Sim"), ButtonWidth);
    BtNao = NewButton(FBar, "BtNao", QStringLiteral("&Não"), ButtonWidth);
    BtOK = NewButton(FBar, "BtOK", QStringLiteral("&Continuar"), ButtonWidth);
    BtEsc = NewButton(FBar, "BtEsc", QStringLiteral("Pressione <ESC>"), EscButtonWidth);
    connect(BtSim, &QPushButton::clicked, this, &TFrmMensagem::btSimClick);
    connect(BtNao, &QPushButton::clicked, this, &TFrmMensagem::btNaoClick);
    connect(BtOK, &QPushButton::clicked, this, &TFrmMensagem::btOKClick);
    // "Pressione <ESC>" has no action of its own.
}

void TFrmMensagem::FormShow() {
    // 1. The text decides the size: the height grows by the text's, the
    // width takes the text and the picture column when that is wider, up to
    // a share of the screen; a longer line (an ini file's path) wraps.
    cxLabel1->setText(QString::fromUtf8(FTexto.data(), qsizetype(FTexto.size())));
    auto* rotulo = static_cast<TRotuloQuebrado*>(cxLabel1);
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    const int available = where ? where->availableGeometry().width() : DesignWidth + 10;
    const int widest = std::max(DesignWidth + 10, available * ScreenShareNumerator / ScreenShareDenominator);
    const int textWidth = std::min(rotulo->NaturalWidth(), widest - 10 - PictureWidth);
    const int textHeight = rotulo->HeightFor(textWidth);
    const int width = std::min(std::max(DesignWidth, textWidth + PictureWidth) + 10, std::max(available, 1));
    const int height = DesignHeight + textHeight;
    setFixedSize(width, height);
    cxLabel1->setGeometry(PictureWidth, 0, width - PictureWidth, height - BarHeight);
    FBar->setGeometry(0, height - BarHeight, width, BarHeight);

    // 2. Nothing shows until the kind says so.
    for (QWidget* item : {static_cast<QWidget*>(BitMapError), static_cast<QWidget*>(BitMapInterrog),
                          static_cast<QWidget*>(BitmapAlerta), static_cast<QWidget*>(BitMapConfirm),
                          static_cast<QWidget*>(BitMapCancel), static_cast<QWidget*>(BitMapBloqueioCliente),
                          static_cast<QWidget*>(BtSim), static_cast<QWidget*>(BtNao), static_cast<QWidget*>(BtOK),
                          static_cast<QWidget*>(BtEsc)}) {
        item->hide();
    }

    // 3. The buttons keep their place in proportion to the width.
    const int top = (BarHeight - ButtonHeight) / 2;
    BtSim->move(SimLeft * width / DesignWidth, top);
    BtNao->move(NaoRight * width / DesignWidth - BtNao->width(), top);
    BtOK->move((width - BtOK->width()) / 2, top);
    BtEsc->move((width - BtEsc->width()) / 2, top);

    // 4. The kind.
    struct Kind {
        const char* caption;
        QLabel* picture;
        bool yesNo;
        bool yesFocused;
        QPushButton* single;
    };
    Kind kind{"Atenção", nullptr, false, false, nullptr};
    switch (FTipo) {
    case 0: kind = {"Ação", BitMapConfirm, true, true, nullptr}; break;
    case 1: kind = {"Ação", BitMapInterrog, true, false, nullptr}; break;
    case 2: kind = {"Aviso", BitmapAlerta, false, false, BtOK}; break;
    case 3: kind = {"Aviso", BitMapError, false, false, BtOK}; break;
    case 4: kind = {"Sucesso", BitMapConfirm, false, false, BtOK}; break;
    case 5: kind = {"Ação", BitMapInterrog, true, true, nullptr}; break;
    case 6: kind = {"Ação", BitMapCancel, true, true, nullptr}; break;
    case 7: kind = {"Cancelamento", BitMapCancel, true, false, nullptr}; break;
    case 8: kind = {"Aviso", BitMapError, false, false, BtEsc}; break;
    case 9: kind = {"Aviso de bloqueio", BitMapBloqueioCliente, false, false, BtOK}; break;
    default: break;
    }
    setWindowTitle(QString::fromUtf8(kind.caption));
    if (kind.picture) {
        kind.picture->show();
    }
    if (kind.yesNo) {
        BtSim->show();
        BtNao->show();
        QPushButton* focused = kind.yesFocused ? BtSim : BtNao;
        focused->setDefault(true);
        focused->setFocus();
    } else if (kind.single) {
        kind.single->show();
        kind.single->setDefault(true);
        kind.single->setFocus();
    }
}

void TFrmMensagem::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
    if (QScreen* where = screen()) {
        QRect area = where->availableGeometry();
        move(area.center() - rect().center());
    }
}

void TFrmMensagem::btSimClick() {
    FResposta = true;
    accept();
}

void TFrmMensagem::btNaoClick() {
    FResposta = false;
    reject();
}

void TFrmMensagem::btOKClick() {
    FResposta = false;
    reject();
}

void TFrmMensagem::keyPressEvent(QKeyEvent* event) {
    // The buttons leave Esc to the dialog, so it works in every kind.
    if (event->key() == Qt::Key_Escape) {
        FResposta = false;
        reject();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CaixaMensagem(QWidget* parent, QMessageBox::Icon icone, const std::string& titulo, const std::string& texto) {
    QMessageBox caixa(icone, QString::fromStdString(titulo), QString::fromStdString(texto), QMessageBox::Ok, parent);
    caixa.setTextFormat(Qt::PlainText);
    caixa.exec();
}
