#pragma once
// Attributes of grid products (size, colour...), table TEstAtributoGrade,
// with their values (TEstAtributoGradeValor). The variants of a grid
// product name an attribute and one of its values per row of
// TEstProdutoGrade; an attribute such products use keeps its name.

#include "foundation/DovActiveCollection.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>

// One value of an attribute ("P", "M", "AZUL").
class TAtributoValor : public TTableRecord<TAtributoValor> {
    DOV_ACTIVE_RECORD(TAtributoValor, TTableRecord<TAtributoValor>)
public:
    int32_t IdAtributoValor = 0;
    int32_t IdAtributo = 0;
    std::string Descricao;

    // Key IdAtributoValor (highest plus one for a new value), by state.
    static const TRecordSchema<TAtributoValor>& Schema();

    // The row by state; a new id taken meanwhile by another writer is drawn
    // again once.
    bool Save() override;

protected:
    void AssignNewKey() override;
};

class TAtributoValores : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TAtributoValores, TActiveCollection)
public:
    void Initialize() override;
    TAtributoValor* Item(int index) const { return TActiveCollection::Item<TAtributoValor>(index); }
};

class TAtributoGrade : public TTableRecord<TAtributoGrade> {
    DOV_ACTIVE_RECORD(TAtributoGrade, TTableRecord<TAtributoGrade>)
public:
    int32_t IdAtributo = 0;
    int32_t IdEmpresa = 0;  // the current company at creation
    std::string Descricao;
    bool Ativo = true;

    ~TAtributoGrade() override;

    // Key IdAtributo; IdEmpresa is written by the INSERT only.
    static const TRecordSchema<TAtributoGrade>& Schema();

    void Initialize() override;
    // Outside inserting, an attribute that grid products use may not get
    // another name (a change of letter case alone is allowed): DovException
    // "Não é permitido renomear este atributo porque ele já está vinculado
    // a produtos de grade.\r\n\r\n" and the products, nothing written.
    // Then inserting draws a new IdAtributo (highest plus one) and inserts;
    // every other state updates Descricao and Ativo. Finally each value gets
    // the attribute's id and is saved.
    bool Save() override;

    // One line "<id> - <description>" per distinct product whose grid rows
    // name the attribute, ordered by description; the text trimmed.
    std::string ProdutosVinculados();
    bool PossuiProdutos() { return !ProdutosVinculados().empty(); }

    TAtributoValores& Valores() { return *FValores; }

private:
    std::unique_ptr<TAtributoValores> FValores;
};
