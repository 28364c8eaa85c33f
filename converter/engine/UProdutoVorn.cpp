/*
 * Builds product readers and writes their products into the target's tables. A reader is made by
 * CreateOrigem, set up by Initialize and filled through setters that copy values into packaging 0,
 * the main one. Grava then saves the packagings, the movements and the company row in that order,
 * since the ids settled by the first are used later. The ERP's code sees the same record through
 * the small face object, which keeps no data of its own.
 */
#include "converter/engine/UProdutoVorn.h"

#include "converter/engine/ULimpeza.h"
#include "converter/engine/UMovimentoProdutoVorn.h"
#include "converter/engine/UParametrosVdr.h"
#include "domain/masterdata/UCEST.h"
#include "domain/masterdata/UCodigoEAN.h"
#include "domain/masterdata/UComissaoProduto.h"
#include "domain/masterdata/UEmbalagem.h"
#include "domain/masterdata/UNCM.h"
#include "foundation/DovClasses.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/SysUtils.h"

namespace UProdutoVorn {

// The face reads the record's fields at each call, so later changes to the record show at once. It
// holds a plain reference and must not outlive the record.
int32_t TFaceProduto::GetIdProduto() { return P.IdProduto; }
int32_t TFaceProduto::GetIdProdutoPrincipal() { return P.IdProdutoPrincipal; }
std::string TFaceProduto::GetDescricao() { return P.Descricao; }
std::string TFaceProduto::GetCodBarras() { return P.CodBarras; }
TNCM& TFaceProduto::GetNCM() { return P.GetNCM(); }
TCEST& TFaceProduto::GetCEST() { return P.GetCEST(); }
std::string TFaceProduto::GetCClassTribIBSCBS() { return P.CClassTribIBSCBS; }
int32_t TFaceProduto::GetIdTributacao() { return P.IdTributacao; }
bool TFaceProduto::GetAtivo() { return P.Ativo; }
double TFaceProduto::GetPrecoVenda() { return P.PrecoVenda; }
bool TFaceProduto::GetFracionado() { return P.Fracionado; }
bool TFaceProduto::GetControlaLote() { return P.ControlaLote; }
bool TFaceProduto::GetControlaFabricacao() { return P.ControlaFabricacao; }
bool TFaceProduto::GetControlaNumSerie() { return P.ControlaNumSerie; }
HRESULT TFaceProduto::QueryInterface(const TGUID& iid, void** obj) { return P.QueryInterface(iid, obj); }

std::unique_ptr<TProduto> TProduto::CreateOrigem(TActiveRecordClass classe, TSourceConnection* conexaoOrigem) {
    std::unique_ptr<TActiveRecord> registro;
    // The class is checked before anything is created. A null class and one outside this hierarchy
    // both leave registro empty and end in the exception below, which names the class or says
    // "(nenhuma)".
    if (classe != nullptr && classe->InheritsFrom(TProduto::ClassInfo())) {
        registro = classe->Create();
    }
    if (!registro) {
        throw DovException("A classe " + (classe ? classe->ClassName() : std::string("(nenhuma)")) +
                           " não é um leitor de produtos");
    }
    // The cast needs no run-time test because InheritsFrom has already proved the type; release
    // hands the object over without a second owner.
    std::unique_ptr<TProduto> produto(static_cast<TProduto*>(registro.release()));
    produto->ConexaoOrigem = conexaoOrigem;
    return produto;
}

TProduto::~TProduto() = default;

void TProduto::Initialize() {
    // The face comes first because the commission object below is given its pointer. It is also
    // declared before FComissao, so it is destroyed after it.
    FFace = std::make_unique<TFaceProduto>(*this);
    FEmbalagens = TEmbalagens::Create();
    FComissao = std::make_unique<TComissaoProduto>(FFace.get());
    FAplicacao = std::make_unique<DovClasses::TStringList>();
    FNCM = TNCM::Create();
    FCEST = TCEST::Create();
    Usuario = "IMPLANTACAO";
    CodReferencia = "0";
    Unidade = TUndMedidaRec{"UN", 1};
}

// Needs Initialize to have run, as the face does not exist before. The record keeps ownership.
IProduto& TProduto::AsIProduto() { return *FFace; }

HRESULT TProduto::QueryInterface(const TGUID& iid, void** obj) {
    // Only IProduto is answered; any other id sets the result to null. The face does not count
    // references, so the pointer lives only as long as the record.
    if (iid == IProduto::IID) {
        *obj = static_cast<IProduto*>(FFace.get());
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

void TProduto::SetIdProduto(int32_t id) {
    IdProduto = id;
    // Packaging 0 must exist here and in the other setters that reach it. Assigning IdProduto
    // directly would leave the packaging with its old id, and Grava uses the packaging's id to
    // choose and address its row.
    FEmbalagens->GetItem(0)->IdProduto = id;
}

void TProduto::SetCodBarras(const std::string& codigo) {
    CodBarras = codigo;
    FEmbalagens->GetItem(0)->CodBarras = codigo;
}

void TProduto::SetDescricao(const std::string& descricao) {
    Descricao = descricao;
    // DescComum is the text that gets saved; Descricao only serves the interface.
    DescComum = descricao;
}

void TProduto::SetPrecoVenda(double preco) {
    PrecoVenda = preco;
    FEmbalagens->GetItem(0)->VarejoPreco = preco;
}

void TProduto::SetUnidade(const TUndMedidaRec& unidade) {
    Unidade = unidade;
    FEmbalagens->GetItem(0)->Embalagem = unidade.Nome;
}

bool TProduto::existeCodigo(const std::string& codigo) {
    // Inside an import, a code no product holds needs no look-up.
    if (DovKeys::NoneStoredWithText(Connection(), "TEstProduto", "CodBarras", codigo)) {
        return false;
    }
    return SelectValueParams("SELECT COUNT(*) FROM TEstProduto WHERE CodBarras = ?", {codigo}).AsInteger() > 0;
}

bool TProduto::Existe(const std::string& codBarras) {
    const std::string codigo = SysUtils::Trim(codBarras);
    if (codigo.empty()) {
        return false;
    }
    // The code is tried as given and the padded form only if that fails: "789" is looked up first,
    // then "0000000000789".
    return existeCodigo(codigo) || existeCodigo(PadLeft(codigo, 13, U'0'));
}

std::string TProduto::CodigoBarrasInterno(const std::string& idTexto) { return GerarCodigoBarrasInterno(idTexto); }

int TProduto::IdMarcaPorDescricao(const std::string& descricao) {
    return SelectIdByText("TEstMarca", "IdMarca", "Descricao", SysUtils::AnsiUpperCase(SysUtils::Trim(descricao)), 0);
}

// Packaging 0 goes first because inserting it settles IdProdutoPrincipal, which the rows of the
// further packagings carry, and IdProduto, which the company row needs.
void TProduto::Grava() {
    for (int i = 0; i < FEmbalagens->Count(); ++i) {
        TEmbalagem& embalagem = *FEmbalagens->GetItem(i);
        if (embalagem.Excluido) {
            gravaEmbalagem(embalagem, TGravacao::Delete, i == 0);
        } else if (State != rsInserting && embalagem.IdProduto != 0) {
            gravaEmbalagem(embalagem, TGravacao::Update, i == 0);
        } else {
            gravaEmbalagem(embalagem, TGravacao::Insert, i == 0);
        }
    }
    for (const auto& movimento : FMovimentos) {
        movimento->Grava();
    }
    TQueryBuilder& b = Builder();
    // Matched on company and product, so saving the product again updates its row instead of
    // adding a second one.
    b.Start(qkUpdateOrInsert, "TEstProdutoEmpresa", "Empresa, IdProduto");
    b.AddField("Empresa", IdEmpresaOrigem);
    b.AddField("IdProduto", IdProduto);
    b.AddField("IdGrupoPisCofins", IdGrupoPisCofins);
    b.Execute();
}

void TProduto::gravaEmbalagem(TEmbalagem& embalagem, TGravacao kind, bool principal) {
    TQueryBuilder& b = Builder();
    if (kind == TGravacao::Delete) {
        b.Start(qkDelete, "TEstProduto");
        b.AddWhere("IdProduto", embalagem.IdProduto);
        b.Execute();
        return;
    }
    if (kind == TGravacao::Update) {
        b.Start(qkUpdate, "TEstProduto");
        b.AddWhere("IdProduto", embalagem.IdProduto);
    } else {
        // An id set beforehand is kept only for the packaging with Sequencia 1. With IdProduto 57,
        // Sequencia 1 stays 57, while Sequencia 2 takes the next id of TEstProduto.
        if (!(embalagem.Sequencia == 1 && embalagem.IdProduto > 0)) {
            embalagem.IdProduto = NextId("TEstProduto", "IdProduto", 0);
        }
        // Must follow the choice of id, since the code is made from it: id 42 passes "000042". A
        // code starting with 11001 is replaced just as an empty one is; other codes are kept.
        if (embalagem.CodBarras.empty() || embalagem.CodBarras.rfind("11001", 0) == 0) {
            embalagem.CodBarras = CodigoBarrasInterno(SysUtils::Format("%.6d", {embalagem.IdProduto}));
        }
        // Only the main packaging names the product: a further packaging
        // taking over the product's id would move the company row and the
        // main packaging's id onto itself.
        if (principal) {
            IdProdutoPrincipal = embalagem.IdProduto;
            SetIdProduto(embalagem.IdProduto);
        }
        b.Start(qkInsert, "TEstProduto");
        b.AddField("IdProduto", embalagem.IdProduto);
    }
    // A price over the limit is saved as zero, not cut down to it: 9999999 stays, 12000000 becomes
    // 0. This precedes the copy into preco, so every column fed from it gets the same value.
    if (embalagem.VarejoPreco > 9999999) {
        embalagem.VarejoPreco = 0;
    }
    const double preco = double(embalagem.VarejoPreco);
    b.AddField("IdProdutoPrincipal", IdProdutoPrincipal);
    b.AddField("IdCarga", IdCarga);
    b.AddField("IdMarca", IdMarca);
    b.AddField("IdFornecedor", IdFornecedor);
    b.AddField("IdTributacao", IdTributacao);
    b.AddField("IdSubGrupo", IdSubGrupo);
    b.AddField("IdClasse", IdClasse);
    b.AddField("IdInventario", IdInventario);
    b.AddField("Ativo", Ativo);
    // The complement tells the packagings of one product apart: "CAFE" with "500G" gives "CAFE
    // 500G". Without one, no trailing space is added.
    b.AddField("Descricao", embalagem.Complemento.empty() ? DescComum : DescComum + " " + embalagem.Complemento);
    b.AddField("DescComum", DescComum);
    b.AddField("Complemento", embalagem.Complemento);
    b.AddField("InfoAdicionais", InfoAdicionais);
    b.AddField("CodFabricante", CodFabricante);
    b.AddField("CodReferencia", CodReferencia);
    b.AddField("CodNCM", FNCM->GetCodigoNCM());
    b.AddField("CodCEST", FCEST->CEST);
    b.AddField("Matricula", Matricula);
    b.AddField("Aplicacao", FAplicacao->Text());
    b.AddField("ControlaNumSerie", ControlaNumSerie);
    b.AddField("InfoNutricionais", InfoNutricionais);
    b.AddField("ControlaLote", ControlaLote);
    b.AddField("ControlaFabricacao", ControlaFabricacao);
    b.AddField("PrecoLivre", PrecoLivre);
    b.AddField("Fracionado", Fracionado);
    b.AddField("Decimais", Decimais);
    b.AddField("DescontoMaximo", DescontoMaximo);
    b.AddField("Desconto", Desconto);
    b.AddField("DescontoVendaVista", DescontoVendaVista);
    FComissao->AdicionaCampos(b);
    b.AddField("EstoqueAutomatico", EstoqueAutomatico);
    // With automatic stock on, the three levels are left out of the statement, so an update leaves
    // the stored ones as they are.
    if (!EstoqueAutomatico) {
        b.AddField("EstoqueMaximo", EstoqueMaximo);
        b.AddField("EstoqueMinimo", EstoqueMinimo);
        b.AddField("EstoqueCritico", EstoqueCritico);
    }
    b.AddField("Fabricacao", Fabricacao);
    b.AddField("Nacional", Nacional);
    b.AddField("Importacao", Importacao);
    b.AddField("MargemLucro", double(embalagem.MargemLucro));
    b.AddField("PrecoVenda", preco);
    b.AddField("PrecoPrazo", preco);
    // The record holds one value per kind of cost, so the current, previous and average columns
    // all receive it; the same goes for the two loops below.
    for (const char* coluna : {"Fabrica_Atual", "Fabrica_Anterior", "Fabrica_MedioAnterior", "Fabrica_MedioAtual"}) {
        b.AddField(coluna, CustoFabrica);
    }
    for (const char* coluna : {"Nota_Atual", "Nota_Anterior", "Nota_MedioAnterior", "Nota_MedioAtual"}) {
        b.AddField(coluna, CustoNota);
    }
    for (const char* coluna :
         {"Reposicao_Atual", "Reposicao_Anterior", "Reposicao_MedioAnterior", "Reposicao_MedioAtual"}) {
        b.AddField(coluna, GetCustoReposicao());
    }
    b.AddField("CodBarras", embalagem.CodBarras);
    b.AddField("Embalagem", embalagem.Embalagem);
    b.AddField("QtdeEmbalagem", embalagem.QtdeEmbalagem);
    b.AddField("DiasValidade", DiasValidade);
    b.AddField("VarejoAjuste", double(embalagem.VarejoAjuste));
    b.AddField("VarejoPreco", preco);
    b.AddField("AtacadoAjuste", double(embalagem.AtacadoAjuste));
    b.AddField("AtacadoPreco", double(embalagem.AtacadoPreco));
    b.AddField("AtacadoQtde", double(embalagem.AtacadoQtde));
    b.AddField("Generico", Generico);
    b.AddField("DescricaoEditavel", DescricaoEditavel);
    b.AddField("PesoBruto", PesoBruto);
    b.AddField("PesoLiquido", PesoLiquido);
    b.AddField("UnidadeTributada", UnidadeTributada);
    b.AddField("UndTributadaQtde", UndTributadaQtde);
    b.AddField("UnidadeMedida", UnidadeMedida.Nome);
    b.AddField("UnidadeMedidaQtde", UnidadeMedida.Fator);
    // The packaging's PrecoVenda is the price before this save. If it is 10 and the new price 12,
    // then 10 is written as the previous price with today's date; when they are equal both columns
    // are left out.
    if (preco != double(embalagem.PrecoVenda)) {
        b.AddField("PrecoVendaAnterior", double(embalagem.PrecoVenda));
        b.AddField("DataPrecoAtual", SysUtils::Date());
    }
    b.AddField("DataCadastro", DataCadastro);
    b.AddField("ULTENTRADA_QTDE", UltEntradaQtde);
    b.AddField("ULTENTRADA_DATA", UltEntradaData);
    b.AddField("Usuario", Usuario);
    b.Execute();
}

// The order matters. Links between movements are cleared first so that none points at another when
// they are deleted, the rows that depend on products follow, and TEstProduto comes last.
const std::vector<std::string>& ComandosLimpaProdutos() {
    static const std::vector<std::string> comandos = {
        "Update TEstProdutoMovimento Set IDMOVIMENTOORIGEM = null where IdMovimentoOrigem is not null",
        "Delete From TEstAjustePrecoProduto",
        "Delete From TEstProdutoLoteSaldoMensal",
        "Delete From TEstProdutoMovimentoLote",
        "Delete From TEstProdutoLote",
        "Delete From TEstProdutoMovimento",
        "Delete From TEstProdutoSaldoMensal",
        "Delete From TEstSolicitacao",
        "Delete From TEstProdutoFornecedor",
        "Delete From TEstProdutoComposicao",
        "Delete From TEstProduto",
    };
    return comandos;
}

void LimpaProdutos(TSQLConnection& conexao) { ULimpeza::Executa(conexao, ComandosLimpaProdutos()); }

}  // namespace UProdutoVorn
