#pragma once
// The packagings a product is sold in (unit, box of 12, case of 24). Each
// is a TEstProduto row of its own, with its id, barcode, unit text,
// quantity and prices, sharing IdProdutoPrincipal with the main product;
// the main packaging is the main product's own row. The product save
// writes the rows; the list reads them.

#include "foundation/DovActiveCollection.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>

class TEmbalagem : public TTableRecord<TEmbalagem> {
    DOV_ACTIVE_RECORD(TEmbalagem, TTableRecord<TEmbalagem>)
public:
    int32_t Sequencia = 0;  // 1-based position in its list
    int32_t IdProduto = 0;  // 0: not written yet
    std::string Embalagem = "UN";
    int32_t QtdeEmbalagem = 1;  // base units in the packaging
    std::string CodBarras;
    long double VarejoPreco = 0;  // the packaging's price
    long double VarejoAjuste = 0;
    long double AtacadoPreco = 0;
    long double AtacadoAjuste = 0;
    long double AtacadoQtde = 0;
    long double PrecoVendaAnterior = 0;  // as stored
    long double PrecoVenda = 0;          // as stored: the save compares it with VarejoPreco
    long double MargemLucro = 0;
    std::string Complemento;  // appended to the row's description
    bool Principal = false;
    bool Ativo = true;
    bool Excluido = false;  // the save deletes the row

    // The packaging's columns of its TEstProduto row; the stored prices
    // are read only and not copied.
    static const TRecordSchema<TEmbalagem>& Schema();
    // Every field but the stored prices.
    void AssignTo(TActiveRecord& dest) const override;
};

class TEmbalagens : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TEmbalagens, TActiveCollection)
public:
    int32_t IdProdutoPrincipal = 0;  // 0 until known

    // A list holding the main packaging's placeholder.
    void Initialize() override;

    // A new packaging flagged main, added.
    void AdicionaPrincipal();
    // A written packaging (id above 0) names the main id when none is known;
    // the main one replaces the placeholder at index 0 and is flagged main.
    // Then it takes the next sequence and is appended; its index.
    int Adiciona(std::unique_ptr<TEmbalagem> embalagem);
    // The list emptied and the main id forgotten.
    void Clear() override;
    // Never missing at index 0: an empty list first gets its placeholder.
    TEmbalagem* GetItem(int index);
    // The first packaging flagged main, or nullptr.
    TEmbalagem* GetPrincipal() const;
    // Clears, then a copy of each of source's packagings through Adiciona.
    void Assign(const TActiveCollection* source) override;
    // Clears, then the packagings of the product's main product in id order:
    // only the product itself when it is a grid variant, else the rows that
    // are not grid variants. DovException "Embalagem não encontrada !!!"
    // when there is none.
    void Carrega(int32_t idProduto);
};
