/*
 * Reads, copies and rewrites the prescription rows of one item movement. Two schemas describe the
 * same table: the public one covers the two columns a prescription holds and serves the load,
 * while the one for writing adds the company and the movement, which the list itself does not
 * keep. The caller therefore passes the movement id both to load and to save. A save deletes the
 * movement's rows and then inserts the list.
 */
#include "domain/orders/UItemPedidoDefensivo.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

namespace {

// A prescription as its row holds it: the item's movement beside it.
struct TLinhaDefensivo {
    int32_t IdMovimento = 0;
    TItemPedidoDefensivo* Defensivo = nullptr;
};

// The company, the number and the CPF are computed for each row as it is written, so Defensivo
// must be set beforehand: its default of null would be dereferenced.
const TTableSchema& schemaLinha() {
    using L = TLinhaDefensivo;
    static const TRecordSchema<L> schema{
        "TVdaItemPedidoDefensivo",
        {ColFn<L>("Empresa", [](L&) { return CodigoEmpresaAtual(); }),
         Col("IdMovimento", &L::IdMovimento),
         ColFn<L>("NReceituario", [](L& l) { return l.Defensivo->NReceituario; }),
         ColFn<L>("CPFRespTec", [](L& l) { return OnlyNumbers(l.Defensivo->CPFRespTec); })},
        // The movement's rows are deleted and written again as a whole.
        TWriteOptions{.Form = TWriteForm::Insert}};
    return schema;
}

}  // namespace

const TRecordSchema<TItemPedidoDefensivo>& TItemPedidoDefensivo::Schema() {
    using D = TItemPedidoDefensivo;
    static const TRecordSchema<D> schema{
        "TVdaItemPedidoDefensivo",
        {Col("NReceituario", &D::NReceituario),
         Col("CPFRespTec", &D::CPFRespTec, [](const std::string& cpf) { return OnlyNumbers(cpf); }, Same)}};
    return schema;
}

const TTableSchema& TItemPedidoDefensivos::SchemaLinha() { return schemaLinha(); }

// Each prescription sits in its own allocation, so the reference stays valid while the list grows;
// Clear, Copia and Carrega end it.
TItemPedidoDefensivo& TItemPedidoDefensivos::NovoItem() {
    FItens.push_back(std::make_unique<TItemPedidoDefensivo>());
    return *FItens.back();
}

void TItemPedidoDefensivos::CopiaItem(TItemPedidoDefensivo& destino, const TItemPedidoDefensivo& origem) {
    destino.NReceituario = origem.NReceituario;
    destino.CPFRespTec = origem.CPFRespTec;
}

void TItemPedidoDefensivos::Copia(const TItemPedidoDefensivos& outra) {
    // The list is emptied before the other is read, so outra must be a different list.
    Clear();
    for (const auto& item : outra.FItens) {
        CopiaItem(NovoItem(), *item);
    }
}

void TItemPedidoDefensivos::Carrega(int32_t idMovimento) {
    Clear();
    IQueryPtr q = NewQuery();
    q->SQL().SetText(
        "SELECT NReceituario, CPFRespTec FROM TVdaItemPedidoDefensivo WHERE Empresa = :Empresa AND "
        "IdMovimento = :IdMovimento");
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("IdMovimento").SetAsInteger(idMovimento);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        DovTableRecord::LoadColumns(TItemPedidoDefensivo::Schema(), q->DataSet(), &NovoItem());
    }
}

void TItemPedidoDefensivos::Grava(int32_t idMovimento) {
    TQueryBuilder construtor;
    // The delete runs for an empty list too, which is how removing the last prescription reaches
    // the table.
    construtor.Start(qkDelete, "TVdaItemPedidoDefensivo");
    construtor.AddWhere("Empresa", CodigoEmpresaAtual());
    construtor.AddWhere("IdMovimento", idMovimento);
    construtor.Execute();
    for (const auto& item : FItens) {
        TLinhaDefensivo linha{idMovimento, item.get()};
        DovTableRecord::Write(construtor, schemaLinha(), qkInsert, &linha);
    }
}
