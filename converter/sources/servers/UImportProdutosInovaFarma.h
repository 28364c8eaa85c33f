#pragma once
// The products import of the Inova Farma driver: before the first product
// (and before the import's transaction) the source's product groups become
// the target's sub-groups (under group 1) and its manufacturers the
// target's brands, which the products name by their source codes. Its
// clean-up empties both tables after the products.

#include "converter/engine/UImportProdutos.h"

class TImportProdutosInovaFarma : public TImportProdutos {
    ROTINA_IMPORTACAO(TImportProdutosInovaFarma)
public:
    using TImportProdutos::TImportProdutos;

    // The inherited start, then the sub-groups, then the brands. A group or
    // manufacturer the target refuses stops the import before its first
    // row.
    void Iniciar() override;
    // The product clean-up, then every sub-group and every brand.
    std::vector<std::string> ComandosLimpeza() const override;

    void CriaSubGrupos();
    void CriaMarcas();

    static const char* const SQLSubGrupos;
    static const char* const SQLMarcas;
};
