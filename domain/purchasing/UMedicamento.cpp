/*
 * Reads and writes the pharmacy side of a product and keeps the cost, margin and price of incoming
 * items in step. TMedicamento stores its particulars once per row of the main product, but keeps
 * the links to active ingredients under the main product alone, so loading and saving both go
 * through idProdutoPrincipal. One column schema serves reading and writing, with FIdProdutoLinha
 * naming the row being written. Prices reach the product through its price face, when it offers
 * one.
 */
#include "domain/purchasing/UMedicamento.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovMath.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/NFeImposto.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <stdexcept>
#include <utility>

namespace {

constexpr uint8_t TipoProdutoMedicamento = 5;

// Gives an empty name when no user is set, so ingredient links can still be written.
std::string nomeUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }

// Just the capital "S" counts as yes; "s", "N" and an empty column all read as false.
bool lidoComoSim(const std::string& texto) { return texto == "S"; }

// price := cost + cost x margin / 100, unrounded.
double precoPelaMargem(double custo, double margem) {
    // Cost 10 at margin 30 gives 10 + 300 / 100 = 13.
    return double(custo + SafeDivide((long double)margem * custo, 100, 0, -1));
}

// margin := (price / cost - 1) x 100, unrounded; -100 without a cost.
double margemPeloPreco(double custo, double preco) {
    // Cost 10 and price 13 give (1.3 - 1) x 100 = 30. Without a cost the division yields 0, hence
    // (0 - 1) x 100 = -100.
    return double((SafeDivide(preco, custo, 0, -1) - 1) * 100);
}

// The product ids of every row of the main product: the main product, its
// packagings and its grid variants.
std::vector<int32_t> linhasDoProduto(int32_t idProdutoPrincipal) {
    // The ids are gathered into a list first, so the caller's writes run after this reading has
    // ended.
    IQueryPtr query = NewQuery();
    query->SQL().SetText("SELECT IdProduto FROM TEstProduto WHERE IdProdutoPrincipal=:IdProdutoPrincipal");
    query->ParamByName("IdProdutoPrincipal").SetAsInteger(idProdutoPrincipal);
    std::vector<int32_t> ids;
    if (OpenQuery(query)) {
        for (; !query->Eof(); query->Next()) {
            ids.push_back(query->FieldByName("IdProduto").AsInteger());
        }
    }
    return ids;
}

}  // namespace

// ---------------------------------------------------------------------------
// TABCFarma

void TABCFarma::SetCusto(double valor) {
    FCusto = valor;
    // Passing the current margin back through SetMargem recalculates the price: at margin 30,
    // raising the cost from 10 to 20 moves the price from 13 to 26. Set the cost before the price,
    // because a price given at cost 0 leaves margin -100, and a later cost then brings the price
    // to 0.
    SetMargem(FMargem);
}

void TABCFarma::SetMargem(double valor) {
    FMargem = valor;
    FPreco = precoPelaMargem(FCusto, FMargem);
}

void TABCFarma::SetPreco(double valor) {
    FPreco = valor;
    // The margin is stored directly, not through SetMargem, so the price stays exactly as given
    // instead of being derived again from the margin.
    FMargem = margemPeloPreco(FCusto, FPreco);
}

void TABCFarma::Assign(const TABCFarma& other) {
    // The fields are copied without the setters, each of which would recalculate another value.
    FCusto = other.FCusto;
    FMargem = other.FMargem;
    FPreco = other.FPreco;
    Mensagem = other.Mensagem;
}

// ---------------------------------------------------------------------------
// TPrincipioAtivo

const TRecordSchema<TPrincipioAtivo>& TPrincipioAtivo::Schema() {
    using T = TPrincipioAtivo;
    static const TRecordSchema<T> schema{
        "TEstPrincipioAtivo",
        {Col("IdPrincipioAtivo", &T::IdPrincipioAtivo, Key), Col("Descricao", &T::Descricao),
         Col("CodigoDCB", &T::CodigoDCB), Col("Portaria", &T::Portaria), Col("CAS", &T::CAS)}};
    return schema;
}

void TPrincipioAtivo::Load(int id) {
    if (id == 0 || id == IdPrincipioAtivo) {
        return;
    }
    bool achou = LoadByKey({Variant(id)});
    // Released before the test, so the query is let go whether or not the row was found.
    ReleaseQuery();
    if (!achou) {
        throw ERecordNotFound("Princípio ativo não encontrado !!!");
    }
    State = rsEditing;
}

void TPrincipioAtivo::AssignNewKey() { IdPrincipioAtivo = NextId(GetTableName(), "IdPrincipioAtivo", 0); }

bool TPrincipioAtivo::Save() {
    // The new-key handling applies to an insert; an edit or a delete keeps the id it has.
    return DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
}

TPrincipiosAtivos::TPrincipiosAtivos() = default;

TPrincipiosAtivos::~TPrincipiosAtivos() = default;

TPrincipioAtivo& TPrincipiosAtivos::Add(std::unique_ptr<TPrincipioAtivo> item) {
    FItens.push_back(std::move(item));
    // Items are held by pointer, so this reference stays valid while the list grows, and ends when
    // the list is cleared or destroyed.
    return *FItens.back();
}

TPrincipioAtivo& TPrincipiosAtivos::Items(int index) const {
    // A negative index must be caught before the cast to size_t, which would turn it into a huge
    // position.
    if (index < 0 || index >= Count()) {
        throw std::out_of_range(SysUtils::Format("Princípio ativo %d fora da lista (%d itens)", {index, Count()}));
    }
    return *FItens[size_t(index)];
}

// ---------------------------------------------------------------------------
// TMedicamento

TListaMedicamento StrToListaMedicamento(std::string_view texto) {
    // The position in the code table is the enum value, so both must keep the same order: "n"
    // matches position 3 and gives lmN.
    for (size_t i = 0; i < CodigosListaMedicamento.size(); ++i) {
        if (SysUtils::SameText(CodigosListaMedicamento[i], texto)) {
            return TListaMedicamento(i);
        }
    }
    // Unknown text gives lmO, which differs from the lmN that Limpa sets.
    return lmO;
}

std::string ListaMedicamentoToStr(int lista) {
    // The parameter is a plain int, so the range is checked before it indexes the table.
    if (lista < 0 || lista >= ListaMedicamentoCount) {
        return {};
    }
    return std::string(CodigosListaMedicamento[size_t(lista)]);
}

const TRecordSchema<TMedicamento>& TMedicamento::Schema() {
    using T = TMedicamento;
    auto listaParaTexto = [](TListaMedicamento lista) { return ListaMedicamentoToStr(lista); };
    auto textoParaLista = [](const std::string& texto) { return StrToListaMedicamento(texto); };
    auto classeParaTexto = [](int32_t classe) { return std::to_string(classe); };
    // Text that is not a number becomes class 0: " 12 " reads as 12 and "abc" as 0.
    auto textoParaClasse = [](const std::string& texto) { return int32_t(SysUtils::StrToIntDef(SysUtils::Trim(texto), 0)); };
    // IdProduto is bound to FIdProdutoLinha, not to the product's own id, which lets Grava write
    // the same particulars to several rows. A row is matched by IdProduto and inserted when there
    // is none.
    static const TRecordSchema<T> schema{
        "TEstProdutoMedicamento",
        {ColFn<T>("IdProduto", [](T& m) { return m.FIdProdutoLinha; }, uint32_t(Key)),
         Col("Lista", &T::Lista, listaParaTexto, textoParaLista),
         Col("ClasseTerapeutica", &T::ClasseTerapeutica, classeParaTexto, textoParaClasse),
         Col("AbcFarmaCusto", &T::AbcFarmaCusto), Col("AbcFarmaMargem", &T::AbcFarmaMargem),
         Col("Monitorado", &T::Monitorado, BoolToSN, lidoComoSim),
         Col("Continuo", &T::Continuo, BoolToSN, lidoComoSim), Col("CodMSaude", &T::CodMSaude),
         Col("CodAbcFarma", &T::CodAbcFarma), Col("CodPortaria", &T::CodPortaria),
         Col("FPopular_EAN13", &T::FPopular_EAN13), Col("FPopular_ValorUF", &T::FPopular_ValorUF),
         Col("Apresentacao", &T::Apresentacao), Col("ApresentacaoMedida", &T::ApresentacaoMedida),
         Col("AbcFarmaPMC", &T::AbcFarmaPMC, uint32_t(ReadOnly))},
        {.Form = TWriteForm::UpdateOrInsert, .Matching = "IdProduto"}};
    return schema;
}

TMedicamento::TMedicamento(IProduto* produto) : TParticularidadesProduto(produto) {
    if (produto != nullptr) {
        // FProdutoPrecos stays null when the product does not offer the price face, so each use of
        // it tests for that.
        void* precos = nullptr;
        // The product's faces are not counted: nothing to release.
        if (produto->QueryInterface(IProdutoPrecos::IID, &precos) == S_OK) {
            FProdutoPrecos = static_cast<IProdutoPrecos*>(precos);
        }
    }
    Limpa();
}

TMedicamento::~TMedicamento() = default;

int32_t TMedicamento::idProdutoPrincipal() {
    // Asks the price face first, then the product itself; 0 means there is no product.
    if (FProdutoPrecos != nullptr) {
        return FProdutoPrecos->GetIdProdutoPrincipal();
    }
    return Produto() != nullptr ? Produto()->GetIdProdutoPrincipal() : 0;
}

void TMedicamento::Limpa() {
    Lista = lmN;
    ClasseTerapeutica = 0;
    Monitorado = false;
    Continuo = false;
    CodMSaude.clear();
    CodAbcFarma.clear();
    CodPortaria.clear();
    FPopular_EAN13.clear();
    FPopular_ValorUF = 0;
    ValorFPopular = 0;
    AbcFarmaPMC = 0;
}

TPrincipiosAtivos& TMedicamento::PrincipiosAtivos() {
    if (!FPrincipiosAtivos) {
        FPrincipiosAtivos = std::make_unique<TPrincipiosAtivos>();
    }
    return *FPrincipiosAtivos;
}

void TMedicamento::Carrega() {
    Limpa();
    const int32_t idProduto = Produto() != nullptr ? Produto()->GetIdProduto() : 0;
    if (idProduto <= 0) {
        return;
    }
    IQueryPtr query = NewQuery();
    query->SQL().SetText("SELECT * FROM TEstProdutoMedicamento WHERE IdProduto=:IdProduto");
    query->ParamByName("IdProduto").SetAsInteger(idProduto);
    if (OpenQuery(query)) {
        CarregaDoDataSet(query->DataSet());
        // CarregaDoDataSet has already read the ingredients, so returning here avoids a second
        // reading. Without a row of particulars they are still read below, since they belong to
        // the main product and not to this row.
        return;
    }
    CarregaPrincipiosAtivos();
}

void TMedicamento::CarregaDoDataSet(TMemDataSet& dataSet) {
    DovTableRecord::LoadColumns(Schema(), dataSet, this);
    // Must follow the column load, as both factors come from the row: 30 units at 0.50 give 15.
    ValorFPopular = Apresentacao * FPopular_ValorUF;
    CarregaPrincipiosAtivos();
}

void TMedicamento::CarregaPrincipiosAtivos() {
    TPrincipiosAtivos& lista = PrincipiosAtivos();
    // Emptied first so that loading again does not double the list; references taken from it
    // earlier end here.
    lista.Clear();
    IQueryPtr query = NewQuery();
    query->SQL().SetText(
        "SELECT pa.* FROM TEstProdutoPAtivo ppa JOIN TEstPrincipioAtivo pa ON pa.IdPrincipioAtivo = "
        "ppa.IdPrincipioAtivo WHERE ppa.IdProduto=:IdProduto");
    query->ParamByName("IdProduto").SetAsInteger(idProdutoPrincipal());
    if (!OpenQuery(query)) {
        return;
    }
    for (; !query->Eof(); query->Next()) {
        // The joined row is the ingredient's own row: it loads as its Load
        // would.
        auto principio = TPrincipioAtivo::Create();
        principio->LoadFromDataSet(query->DataSet());
        // Marks the ingredient as stored, so GravaPrincipiosAtivos links it without saving it
        // again.
        principio->State = rsEditing;
        lista.Add(std::move(principio));
    }
}

void TMedicamento::Grava() {
    const int32_t principal = idProdutoPrincipal();
    TQueryBuilder builder;
    for (int32_t idProduto : linhasDoProduto(principal)) {
        // The schema reads the key from this field, so it has to be set before each write.
        FIdProdutoLinha = idProduto;
        DovTableRecord::Write(builder, Schema(), qkUpdateOrInsert, this);
    }
    GravaPrincipiosAtivos();
}

void TMedicamento::GravaPrincipiosAtivos() {
    const int32_t principal = idProdutoPrincipal();
    TQueryBuilder builder;
    // The links are replaced as a whole: the old ones go first, then one is inserted per
    // ingredient in memory. An empty list therefore leaves the main product without links, so load
    // the ingredients before saving.
    builder.DeleteFmt("TEstProdutoPAtivo", "IdProduto=%d", {Variant(principal)});
    TPrincipiosAtivos& lista = PrincipiosAtivos();
    for (int i = 0; i < lista.Count(); ++i) {
        TPrincipioAtivo& principio = lista.Items(i);
        // An ingredient still to be inserted is saved first because its link needs the id that the
        // save draws.
        if (principio.IdPrincipioAtivo == 0 && principio.State == rsInserting) {
            // A link to an ingredient without a row would name no ingredient.
            principio.Save();
            principio.State = rsEditing;
        }
        builder.Start(qkInsert, "TEstProdutoPAtivo");
        builder.AddField("IdProduto", Variant(principal));
        builder.AddField("IdPrincipioAtivo", Variant(principio.IdPrincipioAtivo));
        builder.AddField("Usuario", Variant(nomeUsuarioAtual()));
        builder.Execute();
    }
}

// The cost stays fixed and the margin gives way: at cost 10, a new price of 12 sets it to 20. This
// changes memory alone; PrecosGravados stores it.
void TMedicamento::PrecoAlterado(double preco) { AbcFarmaMargem = margemPeloPreco(AbcFarmaCusto, preco); }

bool TMedicamento::CalculaMargem(double& margem) {
    margem = AbcFarmaMargem;
    return true;
}

void TMedicamento::PrecosGravados() {
    TQueryBuilder builder;
    // Names just the cost and margin, so the other particulars of an existing row are kept; a
    // missing row is inserted.
    builder.Start(qkUpdateOrInsert, "TEstProdutoMedicamento", "IdProduto");
    builder.AddField("IdProduto", Variant(idProdutoPrincipal()));
    builder.AddField("AbcFarmaCusto", Variant(AbcFarmaCusto));
    builder.AddField("AbcFarmaMargem", Variant(AbcFarmaMargem));
    builder.Execute();
}

void TMedicamento::PreencheDoItemNota(const TDetItem& item) {
    // An item without a medicine group changes nothing, and this test also guards the front()
    // below.
    if (item.Prod.med.empty()) {
        return;
    }
    const TMed& med = item.Prod.med.front();
    CodMSaude = med.cProdANVISA;
    // Without a price face the ANVISA code is still taken and the price is left out.
    if (FProdutoPrecos != nullptr) {
        FProdutoPrecos->DefinePrecoVenda(med.vPMC.ToDouble());
    }
}

void TMedicamento::VariacoesAtualizadas() {
    const int32_t principal = idProdutoPrincipal();
    // Uses the price face when there is one, else the product's own price, or 0 without a product.
    const double preco = FProdutoPrecos != nullptr ? FProdutoPrecos->GetPrecoVenda()
                                                   : (Produto() != nullptr ? Produto()->GetPrecoVenda() : 0);
    IQueryPtr query = NewQuery();
    query->SQL().SetText(
        "UPDATE TEstProduto SET PrecoVenda=:Preco, VarejoPreco=:Preco WHERE IdProdutoPrincipal=:IdProdutoPrincipal");
    query->ParamByName("Preco").SetAsFloat(preco);
    query->ParamByName("IdProdutoPrincipal").SetAsInteger(principal);
    query->ExecSQL();

    std::string sql = "UPDATE TEstProdutoMedicamento SET Lista=:Lista";
    // An empty ANVISA code is left out of the statement, so codes already stored on the rows are
    // not blanked. The parameter is bound under the same test, because it exists only when this
    // text was added.
    if (!CodMSaude.empty()) {
        sql += ", CodMSaude=:CodMSaude";
    }
    sql += " WHERE IdProduto IN (SELECT IdProduto FROM TEstProduto WHERE IdProdutoPrincipal=:IdProdutoPrincipal)";
    query->SQL().SetText(sql);
    query->ParamByName("Lista").SetAsString(ListaMedicamentoToStr(Lista));
    if (!CodMSaude.empty()) {
        query->ParamByName("CodMSaude").SetAsString(CodMSaude);
    }
    query->ParamByName("IdProdutoPrincipal").SetAsInteger(principal);
    query->ExecSQL();
}

void TMedicamento::AssignTo(TParticularidadesProduto& dest) const {
    // A destination of another kind is left untouched. The product faces are not copied, so the
    // destination stays tied to its own product.
    auto* destino = dynamic_cast<TMedicamento*>(&dest);
    if (destino == nullptr) {
        return;
    }
    destino->Lista = Lista;
    destino->ClasseTerapeutica = ClasseTerapeutica;
    destino->AbcFarmaCusto = AbcFarmaCusto;
    destino->AbcFarmaMargem = AbcFarmaMargem;
    destino->Monitorado = Monitorado;
    destino->Continuo = Continuo;
    destino->CodMSaude = CodMSaude;
    destino->CodAbcFarma = CodAbcFarma;
    destino->CodPortaria = CodPortaria;
    destino->Apresentacao = Apresentacao;
    destino->ApresentacaoMedida = ApresentacaoMedida;
    destino->FPopular_EAN13 = FPopular_EAN13;
    destino->FPopular_ValorUF = FPopular_ValorUF;
    destino->ValorFPopular = ValorFPopular;
    destino->AbcFarmaPMC = AbcFarmaPMC;
}

// ---------------------------------------------------------------------------

bool EhMedicamento(IProduto* produto) { return produto != nullptr && produto->TipoProduto() == TipoProdutoMedicamento; }

TMedicamento* MedicamentoDoProduto(IProduto* produto) {
    // The kind is tested first, so no medicine particulars are requested for other products.
    if (!EhMedicamento(produto)) {
        return nullptr;
    }
    return dynamic_cast<TMedicamento*>(produto->CriaParticularidades(TMedicamento::ClassInfo()));
}
