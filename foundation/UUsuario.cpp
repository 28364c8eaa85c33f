/*
 * Maps user accounts to rows of TGerUsuario and finds them by key or by login. Both lookups open a
 * query and hand the row to LoadFromDataSet, while Schema() says how columns become fields and
 * fields become columns. Load starts from an emptied object; CarregaPorLogin fills the object as
 * it stands. Save tells an insert from an edit by State.
 */
#include "foundation/UUsuario.h"

#include "foundation/DovCrypt.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

TUsuario* UsuarioAtual = nullptr;

std::unique_ptr<TUsuario> TUsuario::Create(const std::string& nome) {
    auto usuario = Create();
    // Create("CAIXA") leaves the login empty in the object, but the schema still writes "CAIXA" to
    // the Usuario column.
    usuario->Nome = nome;
    return usuario;
}

const TRecordSchema<TUsuario>& TUsuario::Schema() {
    // Built on the first call and shared by all user objects. A Tipo other than "U", even an empty
    // one, reads as a group.
    static const TRecordSchema<TUsuario> schema{
        "TGerUsuario",
        {Col("IdUsuario", &TUsuario::IdUsuario, Key),
         Col("Tipo", &TUsuario::EhGrupo, [](bool grupo) { return std::string(grupo ? "G" : "U"); },
             [](const std::string& tipo) { return tipo != "U"; }),
         Col("Nome", &TUsuario::Nome), Col("NomeCompleto", &TUsuario::NomeCompleto),
         Col("Senha", &TUsuario::Senha, [](const std::string& senha) { return EncryptToHexText(senha); },
             [](const std::string& gravada) { return DecryptHexText(gravada); }),
         // After Nome: a row without a login logs in by its name.
         ColFn<TUsuario>(
             "Usuario", [](TUsuario& u) { return u.Usuario.empty() ? u.Nome : u.Usuario; },
             [](TUsuario& u, const Variant& valor) {
                 // With Nome "MARIA" and a stored login of two blanks, the trim gives an empty
                 // text and the login becomes "MARIA".
                 u.Usuario = SysUtils::Trim(VarToStr(valor));
                 if (u.Usuario.empty()) {
                     u.Usuario = u.Nome;
                 }
             }),
         Col("IdGrupo", &TUsuario::IdGrupo), Col("ADM", &TUsuario::ADM), Col("Ativo", &TUsuario::Ativo),
         Col("OperadorCAIXA", &TUsuario::OperadorCaixa), Col("IdConta", &TUsuario::IdConta),
         Col("Email", &TUsuario::Email)},
        {.Validation = TValidation::Ignore, .Deletes = false}};
    return schema;
}

void TUsuario::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    // dest must be a TUsuario, since the cast is not checked.
    static_cast<TUsuario&>(dest).Usuario = Usuario;
}

void TUsuario::Initialize() {
    Ativo = true;
    OperadorCaixa = false;
    EhGrupo = false;
}

// Load relies on this to leave nothing of the previous user behind, so a field added to the class
// needs its reset here.
void TUsuario::Limpa() {
    IdUsuario = 0;
    Ativo = true;
    OperadorCaixa = false;
    EhGrupo = false;
    // Cleared too, so that the built-in administrator loaded into an object
    // that held another user does not keep that user's flags.
    ADM = false;
    IdConta = 0;
    IdGrupo = 0;
    Usuario.clear();
    Senha.clear();
    Nome.clear();
    NomeCompleto.clear();
    Email.clear();
}

void TUsuario::Load(int id) {
    Limpa();
    if (id == 0) {
        // EhAdministrador() compares the login with exactly this text.
        Usuario = "ADMINISTRADOR";
        Nome = "ADMINISTRADOR";
        return;
    }
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM TGerUsuario WHERE IdUsuario = :IdUsuario");
    q.ParamByName("IdUsuario").SetAsInteger(id);
    if (!OpenDataSet(q)) {
        // The object has already been emptied when this is raised.
        throw ERecordNotFound("Usuário " + std::to_string(id) + " não encontrado!");
    }
    LoadFromDataSet(q.DataSet());
    inherited::Load(id);
}

void TUsuario::CarregaPorLogin(const std::string& login) {
    if (login.empty()) {
        return;
    }
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM TGerUsuario WHERE Ativo='S' AND (Usuario=:Usuario OR Nome=:Nome)");
    q.ParamByName("Usuario").SetAsString(login);
    q.ParamByName("Nome").SetAsString(login);
    if (!OpenDataSet(q)) {
        // Raised before a field is touched, so the object keeps what it held.
        throw ERecordNotFound("Usuário \"" + login + "\" não encontrado");
    }
    LoadFromDataSet(q.DataSet());
    ReleaseQuery();
}

std::unique_ptr<TUsuario> TUsuario::LocalizaPorLogin(const std::string& login) {
    auto usuario = Create();
    try {
        // Only a missing row becomes nullptr; other failures, such as a database error, reach the
        // caller.
        usuario->CarregaPorLogin(login);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return usuario;
}

// Adds nothing itself: AdicionaCampos forwards here, so a subclass can override it to add to the
// statement.
void TUsuario::PreparaGravacao(TQueryBuilder&) {}

bool TUsuario::Save() {
    return DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
}

void TUsuario::AssignNewKey() { IdUsuario = NextId("TGerUsuario", "IdUsuario", 0); }
