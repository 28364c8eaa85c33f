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
    usuario->Nome = nome;
    return usuario;
}

void TUsuario::AssignTo(TActiveRecord& dest) const {
    auto* other = dynamic_cast<TUsuario*>(&dest);
    if (other == nullptr) {
        inherited::AssignTo(dest);
        return;
    }
    other->IdUsuario = IdUsuario;
    other->Usuario = Usuario;
    other->Senha = Senha;
    other->Nome = Nome;
    other->NomeCompleto = NomeCompleto;
    other->Ativo = Ativo;
    other->OperadorCaixa = OperadorCaixa;
    other->ADM = ADM;
    other->EhGrupo = EhGrupo;
    other->Email = Email;
    other->IdGrupo = IdGrupo;
    other->IdConta = IdConta;
}

void TUsuario::Initialize() {
    Ativo = true;
    OperadorCaixa = false;
    EhGrupo = false;
}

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
        Usuario = "ADMINISTRADOR";
        Nome = "ADMINISTRADOR";
        return;
    }
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM TGerUsuario WHERE IdUsuario = :IdUsuario");
    q.ParamByName("IdUsuario").SetAsInteger(id);
    if (!OpenDataSet(q)) {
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
        throw ERecordNotFound("Usuário \"" + login + "\" não encontrado");
    }
    LoadFromDataSet(q.DataSet());
    ReleaseQuery();
}

std::unique_ptr<TUsuario> TUsuario::LocalizaPorLogin(const std::string& login) {
    auto usuario = Create();
    try {
        usuario->CarregaPorLogin(login);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return usuario;
}

void TUsuario::LoadFromDataSet(TMemDataSet& dataSet) {
    IdUsuario = dataSet.FieldByName("IdUsuario").AsInteger();
    EhGrupo = dataSet.FieldByName("Tipo").AsString() != "U";
    Nome = dataSet.FieldByName("Nome").AsString();
    NomeCompleto = dataSet.FieldByName("NomeCompleto").AsString();
    Senha = DecryptHexText(dataSet.FieldByName("Senha").AsString());
    Usuario = SysUtils::Trim(dataSet.FieldByName("Usuario").AsString());
    if (Usuario.empty()) {
        Usuario = Nome;
    }
    Email = dataSet.FieldByName("Email").AsString();
    IdGrupo = dataSet.FieldByName("IdGrupo").AsInteger();
    ADM = dataSet.FieldByName("ADM").AsString() == "S";
    Ativo = dataSet.FieldByName("Ativo").AsString() == "S";
    OperadorCaixa = dataSet.FieldByName("OperadorCaixa").AsString() == "S";
    IdConta = dataSet.FieldByName("IdConta").AsInteger();
    MarkLoaded();
}

TPrimaryKey TUsuario::GetPrimaryKey() const { return MakePrimaryKey({"IdUsuario", IdUsuario}); }

void TUsuario::PreparaGravacao(TQueryBuilder&) {}

bool TUsuario::Save() {
    // No rules of its own: the user is written whatever the base answers.
    bool result = inherited::Save();
    if (State == rsViewing || State == rsDeleting) {
        return result;
    }
    TQueryBuilder& builder = Builder();
    if (State == rsInserting) {
        IdUsuario = NextId("TGerUsuario", "IdUsuario", 0);
        builder.Start(qkInsert, "TGerUsuario");
        builder.AddField("IdUsuario", Variant(IdUsuario));
    } else {
        builder.Start(qkUpdate, "TGerUsuario");
        builder.AddWhere("IdUsuario", Variant(IdUsuario));
    }
    builder.AddField("Tipo", Variant(EhGrupo ? "G" : "U"));
    builder.AddField("Nome", Variant(Nome));
    builder.AddField("NomeCompleto", Variant(NomeCompleto));
    builder.AddField("Senha", Variant(EncryptToHexText(Senha)));
    builder.AddField("Usuario", Variant(Usuario.empty() ? Nome : Usuario));
    builder.AddField("IdGrupo", Variant(IdGrupo));
    builder.AddField("ADM", Variant(BoolToSN(ADM)));
    builder.AddField("Ativo", Variant(BoolToSN(Ativo)));
    builder.AddField("OperadorCAIXA", Variant(BoolToSN(OperadorCaixa)));
    builder.AddField("IdConta", Variant(IdConta));
    builder.AddField("Email", Variant(Email));
    PreparaGravacao(builder);
    builder.Execute();
    return result;
}
