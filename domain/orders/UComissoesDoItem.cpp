/*
 * Holds the sellers who share in one order item and moves them between memory and the item's rows.
 * Carrega builds the list from the rows and completes each seller from its own record, while Grava
 * goes the other way through SchemaLinha. Carrega and Assign fill the list through Add, which
 * keeps a seller from appearing twice.
 */
#include "domain/orders/UComissoesDoItem.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/orders/UPedidoIntf.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

namespace {

// One seller of the item as its row holds it.
struct TLinhaComissao {
    IItemPedido* Item = nullptr;
    TComissionado* Comissionado = nullptr;
};

}  // namespace

const TTableSchema& TComissoesDoItem::SchemaLinha() {
    using L = TLinhaComissao;
    // IdPedido, Tipo and BaseComissao are not marked Key, so writing a seller again under the same
    // item movement replaces them in the existing row.
    static const TRecordSchema<L> schema{
        "TVdaProdutoComissionado",
        {ColFn<L>("Empresa", [](L& l) { return l.Item->GetEmpresa(); }, uint32_t(Key)),
         ColFn<L>("IdPedido", [](L& l) { return l.Item->GetIdPedido(); }),
         ColFn<L>("Identificador", [](L& l) { return l.Item->GetIdMovimento(); }, uint32_t(Key)),
         ColFn<L>("Tipo", [](L& l) { return l.Item->GetTipoSubGrupo() == 1 ? 2 : 1; }),
         ColFn<L>("IdComissionado", [](L& l) { return l.Comissionado->IdComissionado; }, uint32_t(Key)),
         ColFn<L>("BaseComissao", [](L& l) { return l.Comissionado->BaseComissao; })},
        TWriteOptions{.Form = TWriteForm::UpdateOrInsert}};
    return schema;
}

std::unique_ptr<TComissoesDoItem> TComissoesDoItem::Create(IItemPedido* item) {
    auto lista = Create();
    // Grava reads the company, order and movement through this pointer, so the item must outlive
    // the list's last write.
    lista->Item = item;
    return lista;
}

int TComissoesDoItem::Add(std::unique_ptr<TActiveRecord> item) {
    auto* novo = dynamic_cast<TComissionado*>(item.get());
    if (novo != nullptr) {
        for (int i = 0; i < Count(); ++i) {
            // The answer 0 is also the index of the first entry, so a caller cannot tell a refusal
            // by it.
            if (GetComissionado(i)->IdComissionado == novo->IdComissionado) {
                return 0;
            }
        }
    }
    return TActiveCollection::Add(std::move(item));
}

void TComissoesDoItem::Carrega(int32_t identificador) {
    // An item without a movement has no rows to read; the list is left as it is, not emptied.
    if (identificador == 0) {
        return;
    }
    Clear();
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText(
        "SELECT * FROM TVdaProdutoComissionado WHERE Empresa = :Empresa AND Identificador = :Identificador");
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("Identificador").SetAsInteger(identificador);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto comissionado = TComissionado::Create();
        comissionado->Load(q->FieldByName("IdComissionado").AsInteger());
        // Base and kind are set after Load, which derives Tipo from the seller's speciality: the
        // other way round, the row's kind would be overwritten.
        comissionado->BaseComissao = q->FieldByName("BaseComissao").AsCurrency();
        comissionado->Tipo = uint8_t(q->FieldByName("Tipo").AsInteger());
        Add(std::move(comissionado));
    }
}

void TComissoesDoItem::Assign(const TActiveCollection* source) {
    if (source == nullptr) {
        return;
    }
    Clear();
    for (int i = 0; i < source->Count(); ++i) {
        if (auto* comissionado = dynamic_cast<TComissionado*>(source->GetItem(i))) {
            Add(TComissionado::CreateCopia(*comissionado));
        }
    }
}

void TComissoesDoItem::Grava() {
    for (int i = 0; i < Count(); ++i) {
        TComissionado* comissionado = GetComissionado(i);
        // Saving first gives the seller its id, which is part of the key of the row written next.
        if (comissionado->IdComissionado == 0) {
            comissionado->Save();
        }
        TLinhaComissao linha{Item, comissionado};
        DovTableRecord::Write(Builder(), SchemaLinha(), qkUpdateOrInsert, &linha);
    }
}
