#pragma once
// Pharmacy particulars that purchase invoices, pharmacy sales and outgoing
// notes share: the drug-price-table values of an incoming item (TABCFarma),
// the active ingredients (TEstPrincipioAtivo) and the medicine particulars
// of a product (TMedicamento, rows of TEstProdutoMedicamento), which a
// product whose group is of the medicine kind carries as its
// particularities object.

#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovTableRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// Drug-price-table values of one incoming item

// Cost, margin and price stay consistent: the last setter called decides
// which of margin and price was given and which is derived from the cost.
class TABCFarma {
public:
    double GetCusto() const { return FCusto; }
    double GetMargem() const { return FMargem; }
    double GetPreco() const { return FPreco; }

    // Stores the cost; the price follows it at the current margin.
    void SetCusto(double valor);
    // Stores the margin (percent); price := cost + cost x margin / 100.
    void SetMargem(double valor);
    // Stores the price; margin := (price / cost - 1) x 100, -100 when the
    // cost is not above 0.
    void SetPreco(double valor);
    // Cost, margin, price and message of other.
    void Assign(const TABCFarma& other);

    // Where the price came from; its owner writes it directly.
    std::string Mensagem;

private:
    double FCusto = 0;
    double FMargem = 0;
    double FPreco = 0;
};

// ---------------------------------------------------------------------------
// Active ingredients

class TPrincipioAtivo : public TTableRecord<TPrincipioAtivo> {
    DOV_ACTIVE_RECORD(TPrincipioAtivo, TTableRecord<TPrincipioAtivo>)
public:
    int32_t IdPrincipioAtivo = 0;
    std::string Descricao;
    std::string CodigoDCB;  // code in the Brazilian common-denomination list
    std::string Portaria;   // the ordinance (list) it falls under
    std::string CAS;        // CAS registry number

    static const TRecordSchema<TPrincipioAtivo>& Schema();

    // Inserting draws a new IdPrincipioAtivo (highest plus one); editing
    // updates the four texts; deleting deletes the row.
    bool Save() override;
    // Nothing for 0 or the id held; else its row, or ERecordNotFound
    // "Princípio ativo não encontrado !!!" (the record unchanged).
    void Load(int id) override;

protected:
    void AssignNewKey() override;
};

// An owning list of active ingredients.
class TPrincipiosAtivos {
public:
    TPrincipiosAtivos();
    ~TPrincipiosAtivos();
    TPrincipiosAtivos(const TPrincipiosAtivos&) = delete;
    TPrincipiosAtivos& operator=(const TPrincipiosAtivos&) = delete;

    // Takes the ingredient over; answers it.
    TPrincipioAtivo& Add(std::unique_ptr<TPrincipioAtivo> item);
    TPrincipioAtivo& Items(int index) const;
    int Count() const { return int(FItens.size()); }
    void Clear() { FItens.clear(); }

private:
    std::vector<std::unique_ptr<TPrincipioAtivo>> FItens;
};

// ---------------------------------------------------------------------------
// Medicine particulars

// The price table's list designation of a medicine, stored as its code.
enum TListaMedicamento : uint8_t {
    lmO = 0,      // "O"
    lmMais = 1,   // "+"
    lmMenos = 2,  // "-"
    lmN = 3,      // "N"
};

constexpr int ListaMedicamentoCount = 4;

inline constexpr std::array<std::string_view, ListaMedicamentoCount> CodigosListaMedicamento{"O", "+", "-", "N"};

// The list whose code equals texto without regard to case; lmO for any
// other text, the empty one included.
TListaMedicamento StrToListaMedicamento(std::string_view texto);
// The code of the list; "" for a number outside it.
std::string ListaMedicamentoToStr(int lista);

class TMedicamento : public TParticularidadesProduto {
    DOV_PARTICULARIDADES(TMedicamento, TParticularidadesProduto)
public:
    // Keeps the product's faces and clears the particulars.
    explicit TMedicamento(IProduto* produto);
    ~TMedicamento() override;

    TListaMedicamento Lista = lmN;
    int32_t ClasseTerapeutica = 0;  // stored as text
    double AbcFarmaCusto = 0;
    double AbcFarmaMargem = 0;      // percent
    bool Monitorado = false;        // its sale needs the controlled-drug record
    bool Continuo = false;          // of continuous use
    std::string CodMSaude;          // the ANVISA product code
    std::string CodAbcFarma;
    std::string CodPortaria;
    int32_t Apresentacao = 0;       // units per package
    std::string ApresentacaoMedida;
    std::string FPopular_EAN13;     // the government programme's barcode
    double FPopular_ValorUF = 0;    // the programme's reference value per unit
    double ValorFPopular = 0;       // Apresentacao x FPopular_ValorUF, computed on load
    double AbcFarmaPMC = 0;         // maximum consumer price

    // Its columns of TEstProdutoMedicamento, as a save writes them (the
    // product id is the row being written); the maximum consumer price is
    // only read.
    static const TRecordSchema<TMedicamento>& Schema();

    // Every field except the ingredients, into dest (a TMedicamento).
    void AssignTo(TParticularidadesProduto& dest) const override;
    // Limpa, then the product's row (when it has an id) and the ingredients
    // of its main product.
    void Carrega() override;
    // The particulars on every row of the main product (its packagings and
    // grid variants), then the ingredients under the main product.
    void Grava() override;
    void CarregaDoDataSet(TMemDataSet& dataSet) override;
    // The price-table margin follows the product's new sale price.
    void PrecoAlterado(double preco) override;
    // The price-table margin; always answers true.
    bool CalculaMargem(double& margem) override;
    // The price-table cost and margin on the main product's row.
    void PrecosGravados() override;
    // From an NF-e item's first medicine group: the ANVISA code and, as the
    // product's sale price, the maximum consumer price.
    void PreencheDoItemNota(const TDetItem& item) override;
    // The main product's sale price on every row of it, and the list (and
    // the ANVISA code, when there is one) on their particulars.
    void VariacoesAtualizadas() override;
    double GetPrecoMaximoConsumidor() override { return AbcFarmaPMC; }
    void SetPrecoMaximoConsumidor(double valor) override { AbcFarmaPMC = valor; }

    // Lista "N", no class, codes, flags or programme values; cost, margin
    // and presentation are kept.
    void Limpa();
    // The ingredients, made (empty) on first use.
    TPrincipiosAtivos& PrincipiosAtivos();
    void CarregaPrincipiosAtivos();
    void GravaPrincipiosAtivos();

private:
    IProdutoPrecos* FProdutoPrecos = nullptr;  // the product's price face (not owned)
    std::unique_ptr<TPrincipiosAtivos> FPrincipiosAtivos;
    int32_t FIdProdutoLinha = 0;  // the product row a save is writing

    int32_t idProdutoPrincipal();
};

// Whether the product's group is of the medicine kind (product kind 5);
// false for no product.
bool EhMedicamento(IProduto* produto);
// The product's medicine particulars (made and loaded, or the ones it
// holds); none when it is not a medicine.
TMedicamento* MedicamentoDoProduto(IProduto* produto);
