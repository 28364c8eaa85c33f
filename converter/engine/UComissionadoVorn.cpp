/*
 * Turns a seller read from a source into a row of TVdaComissionado. Cria makes the reader and lets
 * CreateOrigem give it the source connection and a working data set; once the fields are filled,
 * Save inserts the row and stores the two passwords in a separate step. The speciality is an id
 * with a description that SetIdComissionadoTipo looks up, and AssignTo goes through it too, so
 * copying a record can query the database. The clean-up at the end empties the same table.
 */
#include "converter/engine/UComissionadoVorn.h"

#include "converter/engine/ULeitorImportacao.h"
#include "converter/engine/ULimpeza.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/orders/UComissionado.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

std::unique_ptr<TComissionadoVorn> TComissionadoVorn::Cria(TClass classe, TSourceConnection* conexaoOrigem) {
    std::unique_ptr<TComissionadoVorn> comissionado =
        ULeitorImportacao::Cria<TComissionadoVorn>(classe, "comissionados");
    // CreateOrigem is virtual and is called on the finished object, so a derived reader's override
    // runs; a call from the base constructor would not reach it.
    comissionado->CreateOrigem(conexaoOrigem);
    return comissionado;
}

// Defined here because the header only forward-declares TMemDataSet, and the unique_ptr in
// QueryOrigem needs the complete type to destroy it.
TComissionadoVorn::~TComissionadoVorn() = default;

void TComissionadoVorn::Initialize() {
    Empresa = CodigoEmpresaAtual();
    // Set directly, without the look-up of SetIdComissionadoTipo, so no description comes with it.
    IdComissionadoTipo = 1;
    Ativo = true;
}

void TComissionadoVorn::CreateOrigem(TSourceConnection* conexaoOrigem) {
    ConexaoOrigem = conexaoOrigem;
    QueryOrigem = std::make_unique<TMemDataSet>();
}

void TComissionadoVorn::SetIdComissionadoTipo(int32_t id) {
    // Both are cleared before the look-up and filled only once a row is found, so a failed look-up
    // cannot leave the old description beside another id.
    ComissionadoTipo.clear();
    IdComissionadoTipo = 0;
    if (id == 0) {
        return;
    }
    IQueryPtr query = NewQuery();
    query->SQL().SetText("SELECT * FROM TVdaComissionadoTipo WHERE IdComissionadoTipo = :Id");
    query->ParamByName("Id").SetAsInteger(id);
    if (!OpenQuery(query)) {
        throw DovException("Especialidade não encontrada !!!");
    }
    IdComissionadoTipo = id;
    ComissionadoTipo = query->DataSet().FieldByName("Descricao").AsString();
}

void TComissionadoVorn::AssignTo(TActiveRecord& dest) const {
    auto* d = dynamic_cast<TComissionadoVorn*>(&dest);
    if (d == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    d->Empresa = Empresa;
    d->IdComissionado = IdComissionado;
    d->Nome = Nome;
    d->Endereco = Endereco;
    d->Fone = Fone;
    d->Senha = Senha;
    // Runs a query for the description and raises when the id has no row; by then the fields above
    // are copied and those below are not.
    d->SetIdComissionadoTipo(IdComissionadoTipo);
    d->Produto1 = Produto1;
    d->Produto2 = Produto2;
    d->Servico1 = Servico1;
    d->Servico2 = Servico2;
    d->FPSolicitaSenha = FPSolicitaSenha;
    d->FPLogin = FPLogin;
    d->FPSenha = FPSenha;
    d->Ativo = Ativo;
    d->Gerente = Gerente;
    d->TempoSenha = TempoSenha;
    d->IdUsuariovinculado = IdUsuariovinculado;
    d->CartaoIdentifid = CartaoIdentifid;
}

bool TComissionadoVorn::Save() {
    TActiveRecord::Save();
    TQueryBuilder& b = Builder();
    b.Start(qkInsert, "TVdaComissionado");
    b.AddField("Empresa", Empresa);
    b.AddField("IdComissionado", IdComissionado);
    b.AddField("Nome", Nome);
    b.AddField("Endereco", Endereco);
    b.AddField("Fone", Fone);
    b.AddField("IdComissionadoTipo", IdComissionadoTipo);
    b.AddField("Produto1", Produto1);
    b.AddField("Produto2", Produto2);
    b.AddField("Servico1", Servico1);
    b.AddField("Servico2", Servico2);
    b.AddField("FPSolicitaSenha", FPSolicitaSenha);
    b.AddField("FPLogin", FPLogin);
    // Without a current user the column gets an empty text; the test keeps a null UsuarioAtual
    // from being dereferenced.
    b.AddField("Usuario", UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string());
    b.AddField("Status", Ativo ? "ATIVO" : "INATIVO");
    b.AddField("Gerente", Gerente);
    b.AddField("TempoSenha", TempoSenha);
    b.AddField("IdUsuariovinculado", IdUsuariovinculado);
    b.AddField("CartaoIdentifid", CartaoIdentifid);
    // The columns the ERP's seller record reads the speciality and the
    // state from.
    b.AddField("especialidade_id", IdComissionadoTipo);
    b.AddField("Ativo", Ativo);
    b.Execute();
    // The insert above leaves the passwords out. They are handed over here with the key of the row
    // just inserted, and before ReleaseQuery, since this step still uses the query.
    GravaSenhasComissionado(Query(), Empresa, IdComissionado, Senha, FPSenha);
    ReleaseQuery();
    return true;
}

TPrimaryKey TComissionadoVorn::GetPrimaryKey() const {
    return MakePrimaryKey({"Empresa", Empresa, "IdComissionado", IdComissionado});
}

std::string TComissionadoVorn::ToString() const { return LegendaComissionado(IdComissionado, Nome); }

void TComissionadoVorn::Limpa() {
    IdComissionado = 0;
    IdComissionadoTipo = 0;
    ComissionadoTipo.clear();
    Nome.clear();
    Ativo = true;
}

namespace UComissionadoVorn {

const std::vector<std::string>& ComandosLimpaComissionados() {
    static const std::vector<std::string> comandos = {"DELETE FROM TVdaComissionado"};
    return comandos;
}

void LimpaComissionados(TSQLConnection& conexao) { ULimpeza::Executa(conexao, ComandosLimpaComissionados()); }

}  // namespace UComissionadoVorn
