/*
 * Shows the main window, whose ribbon is filled by the current driver and whose buttons each open
 * a conversion screen. During construction FormCreate passes the window to the driver's
 * PreencheMenu, which can add tabs with AdicionaAba and buttons with AdicionaBotao. Each button
 * carries a pointer to its implementation as a property, and a click hands that pointer to a new
 * modal TFTelaConversao. The status bar panels come from a fixed table whose last entry receives
 * the name of the target database.
 */
#include "converter/screens/UTelaPrincipalVdr.h"

#include "converter/engine/UDataModule.h"
#include "converter/screens/UMensagemVdr.h"
#include "foundation/controls/DovApplication.h"
#include "converter/screens/UTelaConversao.h"
#include "platform/SqlExpr.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Wraps the toolbar of one tab. AdicionaAba returns it as a handle, which the caller gives back to
// AdicionaBotao to say where a button belongs.
class IMenuPrincipal::TBarra {
public:
    QToolBar* Barra = nullptr;
};

namespace {

// One status bar panel: its starting text, its minimum width in pixels and whether it is bold.
struct TPainel {
    const char* Texto;
    int Largura;
    bool Negrito;
};

// The empty panel has to stay last, because FormCreate writes the database name into
// PaineisStatus.back().
constexpr TPainel kPaineis[] = {
    {"Empresa origem", 80, false}, {"Nome empresa", 350, true}, {"Versão", 40, false},
    {"nVersao", 120, false},       {"Destino:", 50, false},     {"", 200, false},
};

}  // namespace

TFTelaPrincipalVdr::TFTelaPrincipalVdr(QWidget* parent) : QMainWindow(parent) {
    setObjectName("FTelaPrincipalVdr");
    setWindowTitle(QStringLiteral("Vorn Zezozirudu"));
    // The window fills the desktop's work area as the window manager
    // maximises it, title bar and frame inside the screen; restored, it
    // keeps two thirds of the area.
    if (QScreen* tela = QApplication::primaryScreen()) {
        // This is the size used once the window is restored: a work area of 1920 x 1040 gives 1280
        // x 693.
        resize(tela->availableGeometry().size() * 2 / 3);
    }
    setWindowState(windowState() | Qt::WindowMaximized);

    auto* centro = new QWidget(this);
    auto* coluna = new QVBoxLayout(centro);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    FRibbon = new QTabWidget(centro);
    FRibbon->setObjectName("FRibbon");
    FRibbon->setDocumentMode(true);
    FRibbon->setStyleSheet(QStringLiteral(
        "QTabWidget::pane { background: #2b2b2b; } QTabBar::tab { background: #1e1e1e; color: white; padding: 4px 14px; }"
        "QTabBar::tab:selected { background: #3c3c3c; } QToolBar { background: #3c3c3c; border: none; }"
        "QToolButton { color: white; }"
        // The application menu's button sits in the tab bar's corner, on
        // the bar's dark ground, not on the style's light one.
        "QToolButton#MenuAplicacao { background: #1e1e1e; color: white; border: none; padding: 4px 14px; }"
        "QToolButton#MenuAplicacao:hover, QToolButton#MenuAplicacao:pressed { background: #3c3c3c; }"));
    // The Maximum policy keeps the ribbon no taller than its size hint, so the label below, added
    // with stretch 1, takes the remaining height.
    FRibbon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The application menu; its extra pane is headed "Ultimas rotinas".
    auto* menuAplicacao = new QToolButton(FRibbon);
    menuAplicacao->setObjectName("MenuAplicacao");
    menuAplicacao->setText(QStringLiteral("Veredor"));
    menuAplicacao->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menuAplicacao);
    menu->addSection(QStringLiteral("Ultimas rotinas"));
    menuAplicacao->setMenu(menu);
    FRibbon->setCornerWidget(menuAplicacao, Qt::TopLeftCorner);
    coluna->addWidget(FRibbon);
    Label1 = new QLabel(centro);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    QFont fonte(QStringLiteral("Arial Rounded MT Bold"));
    fonte.setPixelSize(32);
    Label1->setFont(fonte);
    Label1->setStyleSheet(QStringLiteral("color: silver; background: #3a6ea5;"));
    coluna->addWidget(Label1, 1);
    setCentralWidget(centro);

    for (const TPainel& painel : kPaineis) {
        auto* rotulo = new QLabel(QString::fromUtf8(painel.Texto), this);
        rotulo->setMinimumWidth(painel.Largura);
        if (painel.Negrito) {
            QFont negrito = rotulo->font();
            negrito.setBold(true);
            rotulo->setFont(negrito);
        }
        statusBar()->addWidget(rotulo);
        PaineisStatus.push_back(rotulo);
    }
    // Called last because it needs the ribbon, the label and the status panels to exist already.
    FormCreate();
}

TFTelaPrincipalVdr::~TFTelaPrincipalVdr() = default;

// Each half is skipped when its global is not set, so the window can also be built without a data
// module or a driver; it then has no tabs and an empty title label.
void TFTelaPrincipalVdr::FormCreate() {
    if (MainDM) {
        PaineisStatus.back()->setText(QString::fromStdString(MainDM->DstConnection()->Params().Value("DataBase")));
    }
    if (DriverAtual) {
        DriverAtual->PreencheMenu(*this);
        // The name the user chose the system by: several systems share one
        // driver class.
        std::string nome = Drivers().NomeAtual().empty() ? DriverAtual->GetNome() : Drivers().NomeAtual();
        Label1->setText(QString::fromStdString("Veredor - " + nome));
    }
}

IMenuPrincipal::TBarra* TFTelaPrincipalVdr::AdicionaAba(const std::string& Caption) {
    auto barra = std::make_unique<TBarra>();
    barra->Barra = new QToolBar(QStringLiteral("Cadastros"));
    barra->Barra->setIconSize(QSize(32, 32));
    barra->Barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    barra->Barra->setVisible(true);
    FRibbon->addTab(barra->Barra, QString::fromStdString(Caption));
    // The vector holds unique_ptrs, so the handle returned below stays valid when later tabs make
    // the vector grow. The toolbar itself belongs to the tab widget after addTab.
    FBarras.push_back(std::move(barra));
    return FBarras.back().get();
}

void TFTelaPrincipalVdr::AdicionaBotao(TBarra* Bar, const std::string& Caption, TImplementacao* Implementacao) {
    auto* botao = new QToolButton(Bar->Barra);
    botao->setText(QString::fromStdString(Caption));
    botao->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    botao->setIconSize(QSize(32, 32));
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Stored as void* and cast back to the same type in OnRibbonButtonClick. The button does not
    // own the implementation, which must therefore outlive the window. The property also marks the
    // button as one of ours for Botoes.
    botao->setProperty("implementacao", QVariant::fromValue(static_cast<void*>(Implementacao)));
    // A used button turns bold (OnRibbonButtonClick): it is as wide as its
    // bold caption from the start, so that it does not push the others.
    QFont negrito = botao->font();
    negrito.setBold(true);
    // The extra width the bold caption needs: 60 pixels normal and 66 bold give 6, so a button
    // with a hint of 80 is fixed at 86. A bold font that is narrower adds nothing.
    const int acrescimo = QFontMetrics(negrito).horizontalAdvance(botao->text()) -
                          QFontMetrics(botao->font()).horizontalAdvance(botao->text());
    botao->setFixedWidth(botao->sizeHint().width() + std::max(acrescimo, 0));
    Bar->Barra->addWidget(botao);
    QObject::connect(botao, &QToolButton::clicked, this, [this, botao] { OnRibbonButtonClick(botao); });
}

std::vector<QToolButton*> TFTelaPrincipalVdr::Botoes() const {
    std::vector<QToolButton*> botoes;
    for (const auto& barra : FBarras) {
        for (QToolButton* botao : barra->Barra->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Skips tool buttons that Qt itself places in a toolbar, such as the extension button
            // for items that do not fit; they lack the property.
            if (botao->property("implementacao").isValid()) {
                botoes.push_back(botao);
            }
        }
    }
    return botoes;
}

void TFTelaPrincipalVdr::OnRibbonButtonClick(QToolButton* Sender) {
    // Buttons already used in this run are shown in bold.
    QFont fonte = Sender->font();
    fonte.setBold(true);
    // Set before the screen runs, so the button stays bold even if the run fails.
    Sender->setFont(fonte);
    auto* implementacao = static_cast<TImplementacao*>(Sender->property("implementacao").value<void*>());
    try {
        // Freed right after its modal run, also when an exception passes.
        std::unique_ptr<TFTelaConversao> tela(new TFTelaConversao(this));
        tela->Executar(implementacao);
    } catch (const std::exception& e) {
        // A failure to start the screen is reported here and the main window remains open for
        // another choice.
        DovApplication::HandleException(e);
    }
}
