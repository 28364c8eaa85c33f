#pragma once
// The variants of a grid product (clothing in sizes and colours). Every
// variant is a product row of its own in TEstProduto whose
// IdProdutoPrincipal is the main product's id; TEstProdutoGrade says which
// attribute values make up each variant (one row per variant and
// attribute), and TEstAtributoGradeValor gives each value its description.
//
// TGradeProduto loads the variants of a main product into a list of items
// and, when the main product is saved, turns that list back into product
// rows: variants are matched by their set of values, so a value set keeps
// its product row across builds; rows whose value set left the grid are
// deactivated, never deleted. Quantities given per variant move stock from
// the main product to the variants through a stock count per location.

#include "foundation/DovActiveRecord.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TProduto;

// A target quantity of a variant at one stock location.
struct TEstoqueGradeDistribuir {
    int32_t IdAlmox = 0;
    double Quantidade = 0;
};
using TEstoqueGradeDistribuirArray = std::vector<TEstoqueGradeDistribuir>;
using TGradeStrArray = std::vector<std::string>;

// One variant.
struct RItemGrade {
    int32_t IdProdutoGrade = 0;      // of the variant's first attribute row
    int32_t IdProdutoPrincipal = 0;
    int32_t IdProdutoVariacao = 0;   // 0: not yet created
    int32_t IdAtributo1 = 0;
    int32_t IdAtributoValor1 = 0;
    std::string Valor1;
    int32_t IdAtributo2 = 0;
    int32_t IdAtributoValor2 = 0;
    std::string Valor2;
    std::vector<int32_t> Atributos;  // every attribute of the variant, in order
    std::vector<int32_t> Valores;    // the matching attribute values
    TGradeStrArray Descricoes;       // the matching value descriptions
    std::string CodBarras;
    double PrecoVenda = 0;  // 0: the main product's price
    bool Inativo = false;
    double Quantidade = 0;  // into location 1 when no distribution is given
    TEstoqueGradeDistribuirArray Distribuicao;
};
using TItemGradeArray = std::vector<RItemGrade>;

class TGradeProduto : public TActiveRecord {
    DOV_ACTIVE_RECORD(TGradeProduto, TActiveRecord)
public:
    TItemGradeArray Itens;
    // Variant ids deactivated at the next build.
    std::vector<int32_t> Desativar;

    static std::string GetTableName() { return "TEstProdutoGrade"; }
    // "IdProdutoGrade" with the value 0.
    TPrimaryKey GetPrimaryKey() const override;

    int Count() const { return int(Itens.size()); }
    // Empties the items and the deactivation list, then one item per
    // stored variant of the main product, its attribute values in
    // attribute order.
    void CarregaItens(int32_t idProdutoPrincipal);
    // The item's target quantity at that location (appended when the
    // location has none); location 1 also sets the item's Quantidade.
    static void DefineDistribuicao(RItemGrade& item, int32_t idAlmox, double quantidade);
    // The item's target quantity at that location, 0 when it has none.
    static double QuantidadeDistribuida(const RItemGrade& item, int32_t idAlmox);
    // Turns the items into variant rows of produto (the main product):
    // reuses, reactivates, creates and deactivates variants by their value
    // sets, rewrites their attribute rows and distributes the quantities.
    // Runs in a transaction of its own when the connection has none.
    void GeraGrade(TProduto& produto);
    // Sets the product row inactive.
    void Desativa(int32_t idProduto);

private:
    // Value-set key -> the stored variants with that set, lowest id first.
    using TChaves = std::map<std::string, std::vector<int32_t>>;

    void CarregaChaves(int32_t idProdutoPrincipal, TChaves& chaves);
    int32_t TomaVariacao(TChaves& chaves, const std::string& chave);
    int32_t LocalizaVariacao(int32_t idProdutoPrincipal, const RItemGrade& item);
    void GravaItem(TProduto& produto, RItemGrade& item, TChaves& chaves, std::vector<int32_t>& mantidos);
    void DistribuiEstoque();
    void DistribuiNoAlmox(int32_t idAlmox);
};

namespace UGradeProduto {

// The key of a value set: each description trimmed and upper-cased,
// sorted, each followed by "|" (AZUL and P give "AZUL|P|"); empty for no
// values.
std::string ChaveVariacao(const TGradeStrArray& descricoes);

}  // namespace UGradeProduto
