#pragma once
// The commission settings of a product: whether it pays commission, whether
// its rates are its own (ComissaoEspecial), its cash and term rates (four
// columns of its TEstProduto rows), and its commission grid per seller.

#include "domain/masterdata/UGradeDeComissao.h"
#include "foundation/DovTableRecord.h"

#include <memory>

class IProduto;
class TQueryBuilder;

class TComissaoProduto {
public:
    explicit TComissaoProduto(IProduto* produto);
    ~TComissaoProduto();
    TComissaoProduto(const TComissaoProduto&) = delete;
    TComissaoProduto& operator=(const TComissaoProduto&) = delete;

    IProduto* Produto = nullptr;  // not owned
    bool ComissaoEspecial = false;
    bool PagaComissao = true;
    double ComissaoPrazo = 0;
    double ComissaoVista = 0;

    // The four columns of the product's row; IdProduto (the product's) is
    // its key.
    static const TRecordSchema<TComissaoProduto>& Schema();

    // PagaComissao true, ComissaoEspecial false.
    void Limpa();
    // Adds PagaComissao, ComissaoEspecial, ComissaoVista and ComissaoPrazo
    // to a product row's INSERT or UPDATE.
    void AdicionaCampos(TQueryBuilder& builder);
    // The grid replaces the main product's rows of the current company.
    void GravaGrade();

    TGradeDeComissaoPorProduto& Grade() { return *FGrade; }

private:
    std::unique_ptr<TGradeDeComissaoPorProduto> FGrade;
};
