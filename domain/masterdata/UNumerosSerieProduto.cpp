/*
 * Keeps one product's serial numbers as lines of a string list: the constructor fills the list
 * from the table, Delete notes what leaves it, and Grava turns both lists into row writes.
 */
#include "domain/masterdata/UNumerosSerieProduto.h"

#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/SqlExpr.h"

const TRecordSchema<TLinhaNumeroSerie>& TLinhaNumeroSerie::Schema() {
    using L = TLinhaNumeroSerie;
    // Both columns form the key, so writing a number that is already stored hits its own row and
    // adds no second one.
    static const TRecordSchema<L> schema{
        "TEstProdutoNumSerie",
        {Col("IdProduto", &L::IdProduto, Key), Col("NumeroSerie", &L::NumeroSerie, Key)},
        {TWriteForm::UpdateOrInsert}};
    return schema;
}

TNumerosSerieProduto::TNumerosSerieProduto(IProdutoId* produto)
    : Produto(produto), FBuilder(std::make_unique<TQueryBuilder>()) {
    Carrega();
}

TNumerosSerieProduto::~TNumerosSerieProduto() = default;

// Without a product the id is 0, for loading and saving alike.
int32_t TNumerosSerieProduto::idProduto() const { return Produto != nullptr ? Produto->GetIdProduto() : 0; }

void TNumerosSerieProduto::Carrega() {
    IQueryPtr query = NewQuery();
    query->SQL().SetText("SELECT NumeroSerie FROM TEstProdutoNumSerie WHERE IdProduto = :IdProduto");
    query->ParamByName("IdProduto").SetAsInteger(idProduto());
    if (!OpenQuery(query)) {
        return;
    }
    for (; !query->Eof(); query->Next()) {
        Add(query->FieldByName("NumeroSerie").AsString());
    }
}

void TNumerosSerieProduto::Delete(int index) {
    // The text is taken before the inherited call, because afterwards the index names the next
    // line or none.
    Removidos.push_back((*this)[index]);
    DovClasses::TStringList::Delete(index);
}

void TNumerosSerieProduto::Grava() {
    TLinhaNumeroSerie linha;
    linha.IdProduto = idProduto();
    // Deletions run before the writes: a number taken out and then added again stands in both
    // lists, and the reverse order would erase the row just written.
    for (const std::string& numero : Removidos) {
        linha.NumeroSerie = numero;
        DovTableRecord::Write(*FBuilder, TLinhaNumeroSerie::Schema(), qkDelete, &linha);
    }
    for (const std::string& numero : *this) {
        linha.NumeroSerie = numero;
        DovTableRecord::Write(*FBuilder, TLinhaNumeroSerie::Schema(), qkUpdateOrInsert, &linha);
    }
}
