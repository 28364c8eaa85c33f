#pragma once
// The ERP's user account (table TGerUsuario). The program keeps one as the
// acting user of the whole run; records stamp its name and id on what they
// write. User 0 is the built-in administrator, which has no row.

#include "foundation/DovTableRecord.h"

#include <memory>
#include <string>

class TQueryBuilder;

class TUsuario : public TTableRecord<TUsuario> {
    DOV_ACTIVE_RECORD(TUsuario, TTableRecord<TUsuario>)
public:
    int IdUsuario = 0;
    std::string Usuario;  // the login
    std::string Senha;    // in clear here; scrambled in the table
    std::string Nome;
    std::string NomeCompleto;
    bool Ativo = true;
    bool OperadorCaixa = false;
    bool ADM = false;
    bool EhGrupo = false;  // the row is a user group (Tipo "G")
    int IdGrupo = 0;
    int IdConta = 0;
    std::string Email;

    // A new user with that name (the login stays empty).
    static std::unique_ptr<TUsuario> Create(const std::string& nome);

    // Inserting (a new id) or editing by state; the password scrambled; the
    // login falls back to the name. Written whatever the validation says.
    static const TRecordSchema<TUsuario>& Schema();

    void Initialize() override;
    // A new user's key drawn as the highest plus one is drawn once more
    // when another writer took it meanwhile.
    bool Save() override;
    // The mapped fields and the login.
    void AssignTo(TActiveRecord& dest) const override;
    // Key 0 gives the built-in administrator without reading anything;
    // a key without a row raises ERecordNotFound "Usuário <id> não
    // encontrado!".
    void Load(int id) override;

    // Called by Save once every column is added, before the statement runs.
    virtual void PreparaGravacao(TQueryBuilder& builder);
    void AdicionaCampos(TQueryBuilder& builder) override { PreparaGravacao(builder); }
    // The active user whose login or name is login; none raises
    // ERecordNotFound "Usuário "<login>" não encontrado". An empty login does
    // nothing. The record's state is left as it was.
    virtual void CarregaPorLogin(const std::string& login);
    virtual void Limpa();

    bool EhAdministrador() const { return Usuario == "ADMINISTRADOR"; }

    // The active user of that login or name, or nullptr.
    static std::unique_ptr<TUsuario> LocalizaPorLogin(const std::string& login);

protected:
    void AssignNewKey() override;
};

// The acting user of the run, made by the start-up code and freed by it
// (nullptr before and after).
extern TUsuario* UsuarioAtual;
