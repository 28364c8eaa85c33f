#pragma once
// Flavours (TEstSabor) and the flavours a product offers
// (TEstProdutoSabor), which are rewritten as a whole on each save.

#include "foundation/DovActiveCollection.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>

class TSabor : public TTableRecord<TSabor> {
    DOV_ACTIVE_RECORD(TSabor, TTableRecord<TSabor>)
public:
    int32_t IdSabor = 0;
    std::string Descricao;

    // Key IdSabor (highest plus one for a new flavour); the acting user's
    // name is written by the INSERT only.
    static const TRecordSchema<TSabor>& Schema();

    // A flavour of the current row.
    static std::unique_ptr<TSabor> CreateDoDataSet(TMemDataSet& dataSet);

    // 0: Limpa; else IdSabor := the id and Recarrega.
    void Load(int idSabor) override;
    // The description of IdSabor's row, when there is one.
    virtual void Recarrega();
    // IdSabor 0, no description.
    virtual void Limpa();
    // The row by state; a new id taken meanwhile by another writer is drawn
    // again once.
    bool Save() override;

protected:
    void AssignNewKey() override;
};

// A row of TEstProdutoSabor.
struct TLinhaProdutoSabor {
    int32_t IdProduto = 0;
    int32_t IdSabor = 0;
    std::string Usuario;

    static const TRecordSchema<TLinhaProdutoSabor>& Schema();
};

class TSaboresDoProduto : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TSaboresDoProduto, TActiveCollection)
public:
    int32_t IdProduto = 0;

    void Initialize() override;
    // The product's flavours, ordered by description.
    void Carrega(int32_t idProduto);
    // The product's rows deleted, then one row per flavour, stamped with
    // the acting user's name.
    void Grava();

    TSabor* GetItem(int index) const { return Item<TSabor>(index); }
    int Adiciona(std::unique_ptr<TSabor> sabor) { return Add(std::move(sabor)); }
};
