#pragma once
// The serial numbers of a product (TEstProdutoNumSerie): loaded as a list
// of lines; the numbers taken out are deleted and every number left is
// written on the next save.

#include "foundation/DovClasses.h"
#include "foundation/DovTableRecord.h"

#include <memory>
#include <string>
#include <vector>

class IProdutoId;
class TQueryBuilder;

// A row of TEstProdutoNumSerie.
struct TLinhaNumeroSerie {
    int32_t IdProduto = 0;
    std::string NumeroSerie;

    static const TRecordSchema<TLinhaNumeroSerie>& Schema();
};

class TNumerosSerieProduto : public DovClasses::TStringList {
public:
    // Over the product's id face; loads its numbers.
    explicit TNumerosSerieProduto(IProdutoId* produto);
    ~TNumerosSerieProduto();
    TNumerosSerieProduto(const TNumerosSerieProduto&) = delete;
    TNumerosSerieProduto& operator=(const TNumerosSerieProduto&) = delete;

    IProdutoId* Produto = nullptr;  // not owned
    // Numbers taken out since loading.
    std::vector<std::string> Removidos;

    // The product's numbers, one line each.
    void Carrega();
    // The number at index joins Removidos, then its line goes.
    void Delete(int index);
    // Each removed number of the product deleted, then every line written
    // (UPDATE OR INSERT on the table's key).
    void Grava();

private:
    int32_t idProduto() const;

    std::unique_ptr<TQueryBuilder> FBuilder;
};
