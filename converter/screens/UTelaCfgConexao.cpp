/*
 * Asks for the data of a connection and remembers them per section, split between an ini file and
 * a secret store. Both PedeConexao functions make a dialog, let CarregaSecao fill it, run it
 * modally and build config from its fields after an OK. CarregaSecao has to come first: btnOkClick
 * writes through the FIni and FSecao it sets, and ModoODBC replaces the server it loads. A cancel
 * saves nothing and leaves config null.
 */
#include "converter/screens/UTelaCfgConexao.h"

#include "foundation/controls/DovApplication.h"
#include "foundation/controls/DovEdit.h"
#include "platform/IniFile.h"
#include "platform/SecretStore.h"
#include "platform/UserFolders.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace {

constexpr const char* ServidorPadrao = "127.0.0.1";
constexpr const char* SemServidor = "------";
// Written by earlier versions in clear text; read, never written.
constexpr const char* ChaveSenhaAntiga = "Password";

std::string Rotulo(const std::string& secao) {
    return "Veredor - senha da conexão " + secao;
}

}  // namespace

TTelaCfgConexao::TTelaCfgConexao(QWidget* parent) : TTelaCfgConexao(UserSecretStore(), parent) {}

// The store is held by reference and must outlive the dialog.
TTelaCfgConexao::TTelaCfgConexao(ISecretStore& store, QWidget* parent) : QDialog(parent), FStore(store) {
    Build();
}

TTelaCfgConexao::~TTelaCfgConexao() = default;

void TTelaCfgConexao::Build() {
    setObjectName(QStringLiteral("TelaCfgConexao"));
    setWindowTitle(QStringLiteral("Configuração de Conexão"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    setFixedSize(280, 250);

    struct Field {
        // Address of the member pointer, so that the loop below can set the member as it makes
        // each field.
        TDovEdit** edit;
        const char* name;
        const char* caption;
        int top;
    };
    const Field fields[] = {
        {&EBIPServidor, "EBIPServidor", "IP Servidor", 28},
        {&EBUsuario, "EBUsuario", "Usuário", 76},
        {&EBSenha, "EBSenha", "Senha", 124},
        {&EBBaseDeDados, "EBBaseDeDados", "Base de dados", 172},
    };
    for (const Field& field : fields) {
        TDovEdit* edit = new TDovEdit(this);
        edit->setObjectName(QString::fromLatin1(field.name));
        edit->setGeometry(12, field.top, 256, 24);
        edit->SetLabelCaption(QString::fromUtf8(field.caption));
        *field.edit = edit;
    }
    EBIPServidor->SetTexto(ServidorPadrao);
    EBSenha->setEchoMode(QLineEdit::Password);
    EBSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"

    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(108, 212, 75, 28);
    btnOk->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setGeometry(193, 212, 75, 28);
    // An auto-default button takes over Enter while it has the focus; with this off, btnOk stays
    // the default.
    btnCancelar->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, [this] { DovApplication::Guard([this] { btnOkClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TTelaCfgConexao::ArquivoIni() {
    return UserFolders::UserTempFolder() + "/VornVeredor.ini";
}

void TTelaCfgConexao::CarregaSecao(const std::string& secao) {
    FSecao = secao;
    FIni = std::make_unique<TIniFile>(ArquivoIni());
    if (!FIni->SectionExists(secao)) {
        return;
    }
    EBIPServidor->SetTexto(FIni->ReadString(secao, "Hostname", ""));
    EBBaseDeDados->SetTexto(FIni->ReadString(secao, "Database", ""));
    EBUsuario->SetTexto(FIni->ReadString(secao, "Username", ""));
    // The store's entry wins; the clear-text key is read only when Lookup finds none.
    if (std::optional<std::string> senha = FStore.Lookup(secao)) {
        EBSenha->SetTexto(*senha);
    } else {
        EBSenha->SetTexto(FIni->ReadString(secao, ChaveSenhaAntiga, ""));
    }
}

void TTelaCfgConexao::ModoODBC() {
    // The field is disabled but still saved: btnOkClick writes these dashes as the section's
    // Hostname, over a server remembered there.
    EBIPServidor->SetTexto(SemServidor);
    EBIPServidor->setEnabled(false);
    EBBaseDeDados->SetLabelCaption(QStringLiteral("Fonte ODBC"));
}

void TTelaCfgConexao::btnOkClick() {
    FIni->WriteString(FSecao, "Hostname", EBIPServidor->Texto());
    FIni->WriteString(FSecao, "Database", EBBaseDeDados->Texto());
    FIni->WriteString(FSecao, "Username", EBUsuario->Texto());
    const std::string senha = EBSenha->Texto();
    // An empty password is remembered as none.
    bool guardada = senha.empty() ? FStore.Remove(FSecao) : FStore.Store(FSecao, Rotulo(FSecao), senha);
    // The old key goes only after the store reports success. On a failure it stays, and the next
    // CarregaSecao can still fall back on it.
    if (guardada && FIni->ValueExists(FSecao, ChaveSenhaAntiga)) {
        FIni->DeleteKey(FSecao, ChaveSenhaAntiga);
    }
    // The folder must exist before the ini file can be written in it.
    UserFolders::ForceFolder(UserFolders::UserTempFolder());
    FIni->UpdateFile();
    accept();
}

void TTelaCfgConexao::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* where = screen()) {
        // Centred on the screen, not on the parent. In a free area of 1920 by 1040 from (0, 0) the
        // centre is (959, 519) and the dialog's own is (139, 124), so it moves to (820, 395).
        move(where->availableGeometry().center() - rect().center());
    }
}

void PedeConexaoServidor(const std::string& secao, bool& ok, TInterfacePtr<IDatabaseConfig>& config) {
    config = nullptr;
    TTelaCfgConexao tela(QApplication::activeWindow());
    tela.CarregaSecao(secao);
    ok = tela.exec() == QDialog::Accepted;
    if (ok) {
        // Taken from the fields, not from what was saved, so the caller gets the password even
        // when the store did not keep it.
        config = TDatabaseConfig::Create(tela.EBIPServidor->Texto(), tela.EBBaseDeDados->Texto(),
                                         tela.EBUsuario->Texto(), tela.EBSenha->Texto());
    }
}

bool PedeConexaoODBC(const std::string& secao, TInterfacePtr<IDatabaseConfig>& config) {
    config = nullptr;
    TTelaCfgConexao tela(QApplication::activeWindow());
    tela.CarregaSecao(secao);
    tela.ModoODBC();
    if (tela.exec() != QDialog::Accepted) {
        return false;
    }
    config = TDatabaseConfig::Create(SemServidor, tela.EBBaseDeDados->Texto(), tela.EBUsuario->Texto(),
                                     tela.EBSenha->Texto());
    return true;
}
