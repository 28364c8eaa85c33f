#include "domain/orders/UComissoesDoItem.h"

#include "domain/orders/UPedidoIntf.h"
#include "foundation/DovQueryBuilder.h"

std::unique_ptr<TComissoesDoItem> TComissoesDoItem::Create(IItemPedido* item) {
    auto lista = Create();
    lista->Item = item;
    return lista;
}

int TComissoesDoItem::Add(std::unique_ptr<TActiveRecord> item) {
    auto* novo = dynamic_cast<TComissionado*>(item.get());
    if (novo != nullptr) {
        for (int i = 0; i < Count(); ++i) {
            if (GetComissionado(i)->IdComissionado == novo->IdComissionado) {
                return 0;
            }
        }
    }
    return TActiveCollection::Add(std::move(item));
}

void TComissoesDoItem::Grava() {
    for (int i = 0; i < Count(); ++i) {
        TComissionado* comissionado = GetComissionado(i);
        if (comissionado->IdComissionado == 0) {
            comissionado->Save();
        }
        TQueryBuilder& b = Builder();
        b.Start(qkUpdateOrInsert, "TVdaProdutoComissionado", "Empresa, Identificador, IdComissionado");
        b.AddField("Empresa", Item->GetEmpresa());
        b.AddField("IdPedido", Item->GetIdPedido());
        b.AddField("Identificador", Item->GetIdMovimento());
        b.AddField("Tipo", Item->GetTipoSubGrupo() == 1 ? 2 : 1);
        b.AddField("IdComissionado", comissionado->IdComissionado);
        b.AddField("BaseComissao", comissionado->BaseComissao);
        b.Execute();
    }
}
