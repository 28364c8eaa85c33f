/*
 * Keeps a product's packagings as a list in which one stands for the main product's own row.
 * Placeholders, copies and loaded rows all enter through Adiciona, which settles the main id, the
 * main flag and the sequence. IdProdutoPrincipal is the state these steps share: while it is 0,
 * the next packaging with an id defines it.
 */
#include "domain/masterdata/UEmbalagem.h"

#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

// ---------------------------------------------------------------------------
// TEmbalagem

const TRecordSchema<TEmbalagem>& TEmbalagem::Schema() {
    using E = TEmbalagem;
    static const TRecordSchema<TEmbalagem> schema{
        "TEstProduto",
        {Col("IdProduto", &E::IdProduto, Key), Col("Embalagem", &E::Embalagem),
         Col("QtdeEmbalagem", &E::QtdeEmbalagem), Col("Ativo", &E::Ativo), Col("CodBarras", &E::CodBarras),
         Col("Complemento", &E::Complemento), Col("VarejoAjuste", &E::VarejoAjuste),
         Col("VarejoPreco", &E::VarejoPreco),
         Col("PrecoVendaAnterior", &E::PrecoVendaAnterior, ReadOnly | NotCopied),
         Col("PrecoVenda", &E::PrecoVenda, ReadOnly | NotCopied), Col("AtacadoAjuste", &E::AtacadoAjuste),
         Col("AtacadoPreco", &E::AtacadoPreco), Col("AtacadoQtde", &E::AtacadoQtde),
         Col("MargemLucro", &E::MargemLucro)},
        {.Validation = TValidation::Ignore}};
    return schema;
}

void TEmbalagem::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    // The cast is unchecked, so dest must be a TEmbalagem. The three fields below have no column
    // in Schema() and are copied by hand.
    auto& outra = static_cast<TEmbalagem&>(dest);
    outra.Sequencia = Sequencia;
    outra.Principal = Principal;
    outra.Excluido = Excluido;
}

// ---------------------------------------------------------------------------
// TEmbalagens

void TEmbalagens::Initialize() {
    ItemClass = TEmbalagem::ClassInfo();
    AdicionaPrincipal();
}

void TEmbalagens::AdicionaPrincipal() {
    auto principal = TEmbalagem::Create();
    // The new record has id 0, so Adiciona skips its main-product branch: the flag must be set
    // here, and IdProdutoPrincipal stays 0.
    principal->Principal = true;
    Adiciona(std::move(principal));
}

int TEmbalagens::Adiciona(std::unique_ptr<TEmbalagem> embalagem) {
    // With only the placeholder in the list, adding id 50 makes 50 the main id, deletes the
    // placeholder and gets Sequencia 1; adding id 51 next simply appends it with Sequencia 2.
    if (embalagem->IdProduto > 0) {
        if (IdProdutoPrincipal == 0) {
            IdProdutoPrincipal = embalagem->IdProduto;
        }
        if (embalagem->IdProduto == IdProdutoPrincipal) {
            if (Count() > 0) {
                Delete(0);
            }
            embalagem->Principal = true;
        }
    }
    // Counted after the possible deletion, so the packaging that replaces the placeholder leaves
    // no gap in the sequence.
    embalagem->Sequencia = Count() + 1;
    return Add(std::move(embalagem));
}

void TEmbalagens::Clear() {
    TActiveCollection::Clear();
    // A main id left over from the previous product would keep Adiciona from recognising the next
    // one's main packaging.
    IdProdutoPrincipal = 0;
}

TEmbalagem* TEmbalagens::GetItem(int index) {
    if (Count() == 0) {
        AdicionaPrincipal();
    }
    return Item<TEmbalagem>(index);
}

TEmbalagem* TEmbalagens::GetPrincipal() const {
    for (int i = 0; i < Count(); ++i) {
        auto* embalagem = Item<TEmbalagem>(i);
        if (embalagem->Principal) {
            return embalagem;
        }
    }
    return nullptr;
}

void TEmbalagens::Assign(const TActiveCollection* source) {
    // Assigning the list to itself must stop here, because Clear would empty the source before it
    // is copied. A null source leaves the list as it was.
    if (source == nullptr || source == this) {
        return;
    }
    Clear();
    for (int i = 0; i < source->Count(); ++i) {
        auto copia = TEmbalagem::Create();
        copia->Assign(*source->GetItem(i));
        // Adiciona overwrites the copied Sequencia with the position in this list and works out
        // the main id again from the copies.
        Adiciona(std::move(copia));
    }
}

void TEmbalagens::Carrega(int32_t idProduto) {
    Clear();
    TSQLQuery& q = Query();
    q.Close();
    // The id is bound at each of its three places.
    q.SQL().SetText(
        "SELECT IdProduto, IdProdutoPrincipal, Embalagem, QtdeEmbalagem, Ativo, CodBarras, Complemento, "
        "VarejoAjuste, VarejoPreco, PrecoVendaAnterior, PrecoVenda, AtacadoAjuste, AtacadoPreco, AtacadoQtde, "
        "MargemLucro \r\n"
        "FROM TEstProduto Pdt \r\n"
        "WHERE Pdt.IdProdutoPrincipal = (SELECT IdProdutoPrincipal FROM TEstProduto WHERE IdProduto = :Id1) \r\n"
        "  AND (Pdt.IdProduto = :Id2 \r\n"
        "       OR (NOT EXISTS (SELECT 1 FROM TEstProdutoGrade v WHERE v.IdProdutoVariacao = :Id3) \r\n"
        "           AND NOT EXISTS (SELECT 1 FROM TEstProdutoGrade g WHERE g.IdProdutoVariacao = Pdt.IdProduto))) "
        "\r\n"
        // Sorted, not walked along the key's index: walking it reads the
        // whole table for the few rows of one product.
        "ORDER BY Pdt.IdProduto + 0 ");
    // Id1 finds the main product, Id2 admits the requested row itself, and Id3 tests whether that
    // row is a grid variant, which shuts out its siblings.
    q.ParamByName("Id1").SetAsInteger(idProduto);
    q.ParamByName("Id2").SetAsInteger(idProduto);
    q.ParamByName("Id3").SetAsInteger(idProduto);
    // The list has already been cleared, so it stays empty after this exception.
    if (!OpenDataSet(q)) {
        throw DovException("Embalagem não encontrada !!!");
    }
    TMemDataSet& linhas = q.DataSet();
    bool algumaPrincipal = false;
    int32_t ultimoId = 0;
    while (!linhas.Eof()) {
        auto embalagem = TEmbalagem::Create();
        embalagem->LoadFromDataSet(linhas);
        // Read straight from the row, since the packaging's schema has no such column.
        int32_t principal = linhas.FieldByName("IdProdutoPrincipal").AsInteger();
        bool ehPrincipal = embalagem->IdProduto == principal;
        embalagem->Principal = ehPrincipal;
        ultimoId = embalagem->IdProduto;
        Adiciona(std::move(embalagem));
        if (ehPrincipal) {
            IdProdutoPrincipal = principal;
            algumaPrincipal = true;
        }
        linhas.Next();
    }
    // Happens for a grid variant, whose main product's row is not selected: loading variant 72 of
    // product 70 leaves 72 as the main id.
    if (!algumaPrincipal) {
        IdProdutoPrincipal = ultimoId;
    }
}
