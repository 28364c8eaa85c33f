#pragma once
// What a product is made of (a kit, a recipe, a butcher's cut sold by
// weight): the components of a main product are the rows of
// TEstProdutoComposicao under its IdProdutoPrincipal; the three header
// values of the composition (base weight, loss percentage, kind) are
// columns of the main product's own TEstProduto rows.
// TComposicaoProduto is the list of one main product's components,
// TProdutoComponente one component; the product record saves the list with
// itself, and source readers derive from the component to import
// compositions.

#include "foundation/DovActiveCollection.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"

#include <cstdint>
#include <memory>

class TProduto;

class TProdutoComponente : public TTableRecord<TProdutoComponente> {
    DOV_ACTIVE_RECORD(TProdutoComponente, TTableRecord<TProdutoComponente>)
public:
    int32_t IdProduto = 0;  // the component product
    double Qtde = 0;        // of the component in one unit of the main product
    double Rateio = 0;      // share of the cost
    double Medida = 0;
    int32_t IdProdutoPrincipal = 0;  // written by the component's own save
    double PercDePerca = 0;          // loss percentage

    ~TProdutoComponente() override;

    // TEstProdutoComposicao: IdProdutoPrincipal (written only), IdProduto,
    // Qtde, PercDePerca, Medida, Rateio; every save inserts.
    static const TRecordSchema<TProdutoComponente>& Schema();

    // A component read from the current row of dataSet.
    static std::unique_ptr<TProdutoComponente> Create(TMemDataSet& dataSet);

    // A plain INSERT of the row.
    bool Save() override;
    // IdProduto, Qtde, PercDePerca, Medida, Rateio of the current row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // IdProduto, Qtde, PercDePerca, Rateio, Medida; when this component has
    // loaded its product, the destination's product (loaded on first use)
    // becomes a copy of it.
    void AssignTo(TActiveRecord& dest) const override;

    // The component's product, made and loaded by IdProduto on first use
    // (ERecordNotFound "Produto Nº %d não encontrado !!!" passes on).
    TProduto& GetProduto();
    // The product's VarejoPreco.
    double GetPreco();
    bool ProdutoCarregado() const { return FProduto != nullptr; }

private:
    std::unique_ptr<TProduto> FProduto;
};

class TComposicaoProduto : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TComposicaoProduto, TActiveCollection)
public:
    uint8_t TipoComposicao = 0;  // 0: no composition is stored
    int32_t IdProdutoPrincipal = 0;
    double PesoBaseAcougue = 0;
    double ComposicaoPerca = 0;

    // An empty list for that main product.
    static std::unique_ptr<TComposicaoProduto> Create(int32_t idProdutoPrincipal);

    void Initialize() override;

    // The components of IdProdutoPrincipal, each once, with the header
    // columns of the main product's own row, through LoadFromDataSet.
    void Carrega();
    // Clears; takes the header columns from the first row when the data
    // set has them, then one component per row to the end; the data set is
    // left on the record it was on, also when a step fails.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Deletes the stored components of IdProdutoPrincipal; when
    // TipoComposicao is not 0, inserts one row per component; then writes
    // the three header columns on every row of the main product.
    void Grava();
    TProdutoComponente* GetComponente(int index) const { return Item<TProdutoComponente>(index); }
    // The sum over the components of Qtde x the component's price, each
    // term rounded to ten-thousandths.
    Currency ValorTotal();
    // The components, then IdProdutoPrincipal and the header values.
    void Assign(const TActiveCollection* source) override;
};
