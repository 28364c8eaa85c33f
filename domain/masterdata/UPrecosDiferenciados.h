#pragma once
// Prices agreed with one customer, for a product or for a whole product
// subgroup (table TCliPrecoDiferenciado, per company). The order items
// apply them on top of the product's own price.

#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"

#include <cstdint>
#include <memory>
#include <string>

class TMemDataSet;

// A percentage held as a double.
using TPercentual = double;

class TPrecoDiferenciado : public TTableRecord<TPrecoDiferenciado> {
    DOV_ACTIVE_RECORD(TPrecoDiferenciado, TTableRecord<TPrecoDiferenciado>)
public:
    int32_t IdPreco = 0;     // 0: not stored yet
    int32_t Empresa = 0;     // written as the current company
    int32_t IdCliente = 0;   // set by the list the price belongs to
    int32_t IdProduto = 0;   // 0 for a subgroup price
    int32_t IdSubGrupo = 0;  // 0 for a product price
    // The product's description, or the subgroup's followed by
    // " (SUBGRUPO)"; read only (the list's query gives it).
    std::string Descricao;
    Currency Preco;
    TPercentual Desconto = 0;  // column Perc_desconto

    // A price read from the current row of a query of the list.
    static std::unique_ptr<TPrecoDiferenciado> Create(TMemDataSet& query);

    // IdPreco not 0: UPDATE of that price of the current company; 0: a new
    // IdPreco (the company's highest plus one, drawn again once when another
    // connection took it first), then INSERT.
    bool Save() override;

    static const TRecordSchema<TPrecoDiferenciado>& Schema();

protected:
    void PrepareWrite() override;
    void AssignNewKey() override;
};

// The prices of one customer, in the order the database returns them.
class TPrecosDiferenciados : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TPrecosDiferenciados, TActiveCollection)
public:
    // A list loaded with the prices of idCliente (0 loads nothing).
    static std::unique_ptr<TPrecosDiferenciados> Create(int32_t idCliente);

    void Initialize() override;

    // Nothing when idCliente is the one already held; else the list is
    // cleared and filled with that customer's prices of the current company.
    void CarregaDoCliente(int32_t idCliente);
    TPrecoDiferenciado& GetItem(int index) const { return *Item<TPrecoDiferenciado>(index); }
    // The price takes the list's IdCliente and joins the list; its index.
    int Adiciona(std::unique_ptr<TPrecoDiferenciado> item);
    int32_t GetIdCliente() const { return FIdCliente; }

private:
    int32_t FIdCliente = 0;
};
