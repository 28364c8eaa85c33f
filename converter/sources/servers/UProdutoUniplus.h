#pragma once
// The product reader of the Uniplus system, and the ten PIS/COFINS tax
// groups its products are linked to by their four tax situation codes.

#include "converter/engine/UProdutoVorn.h"

#include <span>
#include <string>
#include <string_view>

class TMemDataSet;

// One PIS/COFINS group: its codes and rates out (sale) and in (purchase).
struct TRegraPisCofins {
    int Empresa = 1;
    int IdGrupoPisCofins = 0;
    std::string_view SaidaPis, SaidaCofins;
    double SaidaPisAliq = 0, SaidaCofinsAliq = 0;
    std::string_view EntradaPis;
    double EntradaPisAliq = 0;
    std::string_view EntradaCofins;
    double EntradaCofinsAliq = 0;
    std::string_view Descricao;
};

// The ten groups, in the order they are matched.
std::span<const TRegraPisCofins> RegrasPisCofins();

// The first group whose four codes equal these exactly (case and blanks
// count); 10 when none does.
int GrupoPisCofins(std::string_view saidaPis, std::string_view saidaCofins, std::string_view entradaPis,
                   std::string_view entradaCofins);

class TProdutoUniplus : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoUniplus, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The row's stock (qtd_em_estoque).
    Currency GetEstoque() override { return Estoque; }

    Currency Estoque;
};
