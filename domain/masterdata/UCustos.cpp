/*
 * Keeps a product's three cost groups in step with columns of its own row, and copies or clears
 * them in memory. Load fills the groups by a given id, while Save addresses the row by the
 * IdProduto field, so the owner must set that field between the two.
 */
#include "domain/masterdata/UCustos.h"

#include "foundation/DovQueryBuilder.h"
#include "platform/Exception.h"

// ---------------------------------------------------------------------------
// TCusto

void TCusto::Limpa() {
    Atual = 0;
    Anterior = 0;
    MedioAtual = 0;
    MedioAnterior = 0;
}

void TCusto::AssignTo(TCusto& dest) const {
    dest.Atual = Atual;
    dest.Anterior = Anterior;
    dest.MedioAtual = MedioAtual;
    dest.MedioAnterior = MedioAnterior;
}

// ---------------------------------------------------------------------------
// TCustos

const TRecordSchema<TCustos>& TCustos::Schema() {
    // Key makes IdProduto the condition of the update, and WriteOnly keeps a reading from filling
    // it. Each remaining column names a group and then the value inside it.
    static const TRecordSchema<TCustos> schema{
        "TEstProduto",
        {Col("IdProduto", &TCustos::IdProduto, Key | WriteOnly),
         Col("Fabrica_Anterior", &TCustos::Fabrica, &TCusto::Anterior),
         Col("Fabrica_Atual", &TCustos::Fabrica, &TCusto::Atual),
         Col("Fabrica_MedioAnterior", &TCustos::Fabrica, &TCusto::MedioAnterior),
         Col("Fabrica_MedioAtual", &TCustos::Fabrica, &TCusto::MedioAtual),
         Col("Nota_Anterior", &TCustos::Nota, &TCusto::Anterior),
         Col("Nota_Atual", &TCustos::Nota, &TCusto::Atual),
         Col("Nota_MedioAnterior", &TCustos::Nota, &TCusto::MedioAnterior),
         Col("Nota_MedioAtual", &TCustos::Nota, &TCusto::MedioAtual),
         Col("Reposicao_Anterior", &TCustos::Reposicao, &TCusto::Anterior),
         Col("Reposicao_Atual", &TCustos::Reposicao, &TCusto::Atual),
         Col("Reposicao_MedioAnterior", &TCustos::Reposicao, &TCusto::MedioAnterior),
         Col("Reposicao_MedioAtual", &TCustos::Reposicao, &TCusto::MedioAtual)},
        {.Validation = TValidation::Ignore}};
    return schema;
}

void TCustos::Load(int idProduto) {
    TActiveRecord::Load(idProduto);
    // Read by the product's id without taking it: the owner sets IdProduto.
    TSQLQuery& q = Query();
    if (DovTableRecord::OpenByKey(q, "TEstProduto", MakePrimaryKey({"IdProduto", idProduto}))) {
        LoadFromDataSet(q.DataSet());
    }
}

bool TCustos::Save() {
    // An update and never an insert: the product's row has to exist already for the costs to be
    // stored.
    DovTableRecord::Write(Builder(), Schema(), qkUpdate, this);
    return true;
}

void TCustos::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    // The working values are not in the schema, so they are copied by hand. The cast is unchecked
    // and relies on dest being a TCustos.
    auto& outro = static_cast<TCustos&>(dest);
    outro.IdAuxiliar = IdAuxiliar;
    outro.Fator = Fator;
    outro.ValorAuxiliar = ValorAuxiliar;
}

// IdProduto, IdAuxiliar, Fator and IndicadorAuxiliar are kept, so the record still points at the
// same product row.
void TCustos::Limpa() {
    Reposicao.Limpa();
    Nota.Limpa();
    Fabrica.Limpa();
    ValorAuxiliar = 0;
}

// ---------------------------------------------------------------------------
// TCustoProduto

void TCustoProduto::AssignTo(TPersistent& dest) const {
    // The pointer form of the cast yields null on a mismatch, which is turned into the conversion
    // error below before anything is copied.
    auto* outro = dynamic_cast<TCustoProduto*>(&dest);
    if (outro == nullptr) {
        throw EConvertError("Invalid class typecast");
    }
    *outro = *this;
}
