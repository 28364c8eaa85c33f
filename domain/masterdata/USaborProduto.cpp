/*
 * Keeps flavours and the links between a product and the flavours it offers. A TSabor is loaded by
 * its key or built from a dataset row, while TSaboresDoProduto holds one product's flavours as a
 * collection. Carrega fills the collection from the link table, callers change it in memory, and
 * Grava replaces the stored links with what it then holds. IdProduto ties the two steps together:
 * Carrega sets it and Grava deletes and inserts under it, so it must hold the right product before
 * Grava runs.
 */
#include "domain/masterdata/USaborProduto.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

namespace {

// Gives an empty name while no user is set, so writing a row does not need a logged-in user.
std::string nomeUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }

}  // namespace

// ---------------------------------------------------------------------------
// TSabor

const TRecordSchema<TSabor>& TSabor::Schema() {
    static const TRecordSchema<TSabor> schema{
        "TEstSabor",
        {Col("IdSabor", &TSabor::IdSabor, Key), Col("Descricao", &TSabor::Descricao),
         ColFn<TSabor>("Usuario", [](TSabor&) { return nomeUsuarioAtual(); }, uint32_t(InsertOnly))}};
    return schema;
}

std::unique_ptr<TSabor> TSabor::CreateDoDataSet(TMemDataSet& dataSet) {
    auto sabor = Create();
    sabor->LoadFromDataSet(dataSet);
    return sabor;
}

void TSabor::Limpa() {
    IdSabor = 0;
    Descricao.clear();
}

void TSabor::Load(int idSabor) {
    if (idSabor == 0) {
        Limpa();
        return;
    }
    IdSabor = idSabor;
    Recarrega();
}

void TSabor::Recarrega() {
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT Descricao FROM TEstSabor Sab WHERE Sab.IdSabor = :IdSabor");
    query.ParamByName("IdSabor").SetAsInteger(IdSabor);
    if (OpenDataSet(query)) {
        Descricao = query.DataSet().FieldByName("Descricao").AsString();
    }
    ReleaseQuery();
}

bool TSabor::Save() {
    // The inherited write is passed as a lambda so that it can be run a second time under a newly
    // drawn key; the flag limits this to inserts.
    return DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
}

void TSabor::AssignNewKey() { IdSabor = NextId(GetTableName(), "IdSabor", 0); }

// ---------------------------------------------------------------------------
// TLinhaProdutoSabor

const TRecordSchema<TLinhaProdutoSabor>& TLinhaProdutoSabor::Schema() {
    using L = TLinhaProdutoSabor;
    static const TRecordSchema<L> schema{"TEstProdutoSabor",
                                         {Col("IdProduto", &L::IdProduto, Key), Col("IdSabor", &L::IdSabor, Key),
                                          Col("Usuario", &L::Usuario)},
                                         {TWriteForm::Insert}};
    return schema;
}

// ---------------------------------------------------------------------------
// TSaboresDoProduto

void TSaboresDoProduto::Initialize() {
    inherited::Initialize();
    ItemClass = TSabor::ClassInfo();
}

void TSaboresDoProduto::Carrega(int32_t idProduto) {
    IdProduto = idProduto;
    TSQLQuery& query = Query();
    // The LEFT JOIN keeps a link whose flavour row is missing; its Descricao is then null.
    query.SQL().SetText(
        "SELECT a.IdSabor, b.Descricao, a.IdProduto FROM TEstProdutoSabor a LEFT JOIN TEstSabor b USING (IdSabor) "
        "WHERE a.IdProduto = :IdProduto ORDER BY b.Descricao");
    query.ParamByName("IdProduto").SetAsInteger(idProduto);
    if (OpenDataSet(query)) {
        LoadFromDataSet(query.DataSet());
    } else {
        // Without this, a collection used again for a product with no flavours would still show
        // those of the product before it.
        Clear();
    }
    query.Close();
}

void TSaboresDoProduto::Grava() {
    TQueryBuilder& builder = Builder();
    // A product id drawn in this import holds no flavours yet.
    if (!DovKeys::NoneStoredUnder(Connection(), "TEstProdutoSabor", "IdProduto", IdProduto)) {
        // The delete must come before the inserts: a flavour that stays in the set has the same
        // IdProduto and IdSabor as its stored row.
        builder.DeleteFmt("TEstProdutoSabor", "IdProduto=%d", {IdProduto});
    }
    // One row object serves the whole loop; product and user name stay fixed and only IdSabor
    // changes on each pass.
    TLinhaProdutoSabor linha{IdProduto, 0, nomeUsuarioAtual()};
    for (int i = 0; i < Count(); ++i) {
        linha.IdSabor = GetItem(i)->IdSabor;
        DovTableRecord::Write(builder, TLinhaProdutoSabor::Schema(), qkInsert, &linha);
    }
}
