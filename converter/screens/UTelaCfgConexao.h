#pragma once
// The dialog in which drivers whose source is a database server or an ODBC
// data source ask for the connection data. It remembers, per driver
// section, the last server, database and user accepted in
// "VornVeredor.ini" in the user's temporary folder, and the password in
// the user's secret store, never in the file. Where no secret store runs,
// the password is simply not remembered. A "Password" key that an older
// version left in the file still fills the field; it is removed from the
// file once the password is in the store.

#include "foundation/DovDatabaseConfig.h"
#include "foundation/DovInterfaces.h"

#include <QDialog>

#include <memory>
#include <string>

class ISecretStore;
class QPushButton;
class TDovEdit;
class TIniFile;

// Asks for a server connection; ok tells whether the user pressed OK, and
// only then config holds server, database, user name and password.
void PedeConexaoServidor(const std::string& secao, bool& ok, TInterfacePtr<IDatabaseConfig>& config);
// Asks for an ODBC data source (no server: "------"); true and config when
// the user pressed OK, false and no config otherwise.
bool PedeConexaoODBC(const std::string& secao, TInterfacePtr<IDatabaseConfig>& config);

class TTelaCfgConexao : public QDialog {
    Q_OBJECT
public:
    // store keeps the passwords (the program's store unless given).
    explicit TTelaCfgConexao(QWidget* parent = nullptr);
    TTelaCfgConexao(ISecretStore& store, QWidget* parent = nullptr);
    ~TTelaCfgConexao() override;

    // "VornVeredor.ini" in the user's temporary folder.
    static std::string ArquivoIni();

    // Fills the fields from what the section remembers.
    void CarregaSecao(const std::string& secao);
    // Remembers the fields for the section and closes with OK.
    void btnOkClick();
    // The ODBC form: no server, the database field names the data source.
    void ModoODBC();

    const std::string& Secao() const { return FSecao; }

    TDovEdit* EBIPServidor;
    TDovEdit* EBUsuario;
    TDovEdit* EBSenha;
    TDovEdit* EBBaseDeDados;
    QPushButton* btnOk;
    QPushButton* btnCancelar;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();

    ISecretStore& FStore;
    std::unique_ptr<TIniFile> FIni;
    std::string FSecao;
};
