#pragma once
// The product readers of the Totvs exports: product classes (its
// categories), groups, sub-groups and the products themselves, each
// product in its sub-group and class with its opening stock.

#include "converter/engine/UClasseProdutoVorn.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UProdutoVorn.h"

#include <string_view>

class TMemDataSet;

class TClasseProdutoTotvs : public UClasseProdutoVorn::TClasseProduto {
    DOV_ACTIVE_RECORD(TClasseProdutoTotvs, UClasseProdutoVorn::TClasseProduto)
public:
    // IdCategoria and Categoria; the rest keeps the class's defaults.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};

class TGrupoProdutoTotvs : public UGrupoProdutoVorn::TGrupo {
    DOV_ACTIVE_RECORD(TGrupoProdutoTotvs, UGrupoProdutoVorn::TGrupo)
public:
    // Id, description and kind (FINALIDADE).
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The kind's position in the group kinds (any case); 127 for any other.
    static int IdTipoDaFinalidade(std::string_view finalidade);
};

class TSubGrupoProdutoTotvs : public UGrupoProdutoVorn::TSubGrupo {
    DOV_ACTIVE_RECORD(TSubGrupoProdutoTotvs, UGrupoProdutoVorn::TSubGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

class TProdutoTotvs : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoTotvs, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // SldAtual, written by the product routine when above 0; read when the
    // routine asks for it, so a text that is no number refuses the row under
    // the product's id.
    Currency GetEstoque() override;
};
