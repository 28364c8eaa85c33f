/*
 * Stores and reads supplier rows of TPagFornecedor and the supplier codes of products, and keeps
 * the notes of suppliers that got another number in the target. Load and CarregaPorCPFCNPJ both go
 * through abreConsulta, which leaves its row open in the record's query for CarregaDaConsulta to
 * copy into the fields. Save goes the other way through the query builder, or hands a record being
 * deleted to Exclui. CreateOrigem makes the source readers by class. The notes live in one map
 * shared by the whole process, so Renumerado must have run for a supplier before rows that name it
 * ask NumeroNoDestino.
 */
#include "converter/engine/UFornecedorVorn.h"

#include "converter/engine/ULimpeza.h"
#include "domain/masterdata/UCidade.h"
#include "foundation/DovColumnFit.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <map>
#include <sstream>

namespace UFornecedorVorn {

namespace {

// Each line gets its own CR LF, the last one too, so {"a", "b"} becomes "a\r\nb\r\n" and no lines
// give an empty text. separaLinhas turns this back into the same list.
std::string juntaLinhas(const std::vector<std::string>& linhas) {
    std::string texto;
    for (const std::string& linha : linhas) {
        texto += linha;
        texto += "\r\n";
    }
    return texto;
}

// Splits at LF and drops one CR before it, so texts with either line ending are read. A line break
// at the very end starts no further line: "a\r\n\r\n" gives "a" and an empty line, and an empty
// text gives no lines.
std::vector<std::string> separaLinhas(const std::string& texto) {
    std::vector<std::string> linhas;
    std::string linha;
    std::istringstream entrada(texto);
    while (std::getline(entrada, linha)) {
        if (!linha.empty() && linha.back() == '\r') {
            linha.pop_back();
        }
        linhas.push_back(linha);
    }
    return linhas;
}

// The tables whose rows keep a supplier from being deleted, in the order
// they are looked at.
struct TReferencia {
    // The label is put into the message Exclui raises, so it is worded for the user.
    const char* Rotulo;
    // Yields 1 when a referring row exists. Each ? mark takes the supplier's id, and Exclui tells
    // one mark from two by the text " OR ", so a new query must keep to that form.
    const char* SQL;
};
constexpr TReferencia Referencias[] = {
    {"Comissões", "SELECT FIRST 1 1 FROM TColLancamento WHERE IdFornecedor = ?"},
    {"Requisições de Compra", "SELECT FIRST 1 1 FROM TReqCompra WHERE IdFornecedor = ?"},
    {"Contas a Pagar", "SELECT FIRST 1 1 FROM TPagDocumento WHERE IdFornecedor = ? OR IdColaborador = ?"},
    {"Notas de Entrada", "SELECT FIRST 1 1 FROM TNFNNota WHERE IdFornecedor = ?"},
    {"Pedidos", "SELECT FIRST 1 1 FROM TVdaPedido WHERE IdFornecedor = ?"},
    {"Lançamentos", "SELECT FIRST 1 1 FROM TCtaLancamento WHERE IdFornecedor = ?"},
    {"Tipo de Despesa", "SELECT FIRST 1 1 FROM TPagDespesaTipo WHERE IdFornecedor = ?"},
    {"Baixas", "SELECT FIRST 1 1 FROM TPagBaixa WHERE IdFornecedor = ?"},
};

// Ends in WHERE so that abreConsulta can append its condition. The left join keeps a supplier
// without a city in the result, with UF_CIDADE null, and the alias is the name CarregaDaConsulta
// reads.
const char* const ConsultaFornecedor =
    "SELECT F.*, C.UF AS UF_CIDADE FROM TPagFornecedor F LEFT JOIN TGerCidade C ON C.IdCidade = F.IdCidade WHERE ";

}  // namespace

// --- TFornecedorBase ---------------------------------------------------------

void TFornecedorBase::Initialize() {
    // Endereco is created here, and Save, Limpa and CarregaDaConsulta use it without a null test,
    // so this has to run before any of them.
    Ativo = true;
    Colaborador = false;
    Empresa = 1;
    Endereco = TEndereco::Create();
    Obs.clear();
}

// A state other than deleting, inserting or editing writes nothing and still returns true.
bool TFornecedorBase::Save() {
    if (State == rsDeleting) {
        Exclui();
        return true;
    }
    if (State != rsInserting && State != rsEditing) {
        return true;
    }
    // A document cut to the column would be another supplier's.
    if (Connection() != nullptr) {
        // Comes before a key is drawn, so a document refused here uses up no id.
        CheckFitsColumn(*Connection(), "TPAGFORNECEDOR", "CPFCNPJ", CPFCNPJ);
    }
    // Only a key drawn here is drawn again on a collision: a key the row
    // came with is its own.
    const bool novo = IdFornecedor == 0;
    // novo is settled outside the callback because NovoId fills IdFornecedor. Were it tested
    // inside, a second run after a collision would see the id of the first and take the
    // update-or-insert path, over a row that belongs to another supplier.
    DovKeys::ComNovaChave(novo, [&] {
        TQueryBuilder& b = Builder();
        if (!novo) {
            b.Start(qkUpdateOrInsert, "TPAGFORNECEDOR", "IDFORNECEDOR");
        } else {
            // Drawn within the callback, so each run has a fresh id.
            NovoId();
            b.Start(qkInsert, "TPAGFORNECEDOR");
        }
        std::string cep = Endereco->CEP;
        // A postal code without a single digit, such as "-" or blanks, counts as missing and the
        // city's is taken. The address itself is left unchanged, as only the local copy is
        // replaced.
        if (DigitsOnly(cep).empty()) {
            cep = Endereco->GetCidade().CEP;
        }
        b.AddField("IDFORNECEDOR", IdFornecedor);
        b.AddField("NOME", Nome);
        b.AddField("EMPRESA", Empresa);
        b.AddField("TIPO", std::string(Pessoa == 0 ? "J" : "F"));
        b.AddField("FANTASIA", Fantasia);
        b.AddField("CPFCNPJ", CPFCNPJ);
        b.AddField("RGIE", RGIE);
        b.AddField("ORGAOEXPEDIDOR", OrgaoExpedidor);
        b.AddField("ENDERECO", Endereco->Endereco);
        // An empty number is stored as "S/N", so a later load returns "S/N" and not an empty text.
        b.AddField("NUMERO", Endereco->Numero.empty() ? std::string("S/N") : Endereco->Numero);
        b.AddField("COMPLEMENTO", Endereco->Complemento);
        b.AddField("BAIRRO", Endereco->Bairro);
        b.AddField("IDCIDADE", Endereco->IdCidade);
        b.AddField("IDTRIBUTACAO", IdTributacao);
        b.AddField("REDUCAOICMS", ReducaoICMS);
        b.AddField("CREDITOICMS", CreditoICMS);
        b.AddField("CEP", DigitsOnly(cep));
        b.AddField("CAIXAPOSTAL", Endereco->CaixaPostal);
        b.AddField("FONE", Endereco->Telefone);
        b.AddField("FAX", Endereco->Fax);
        b.AddField("HOMEPAGE", Endereco->HomePage);
        b.AddField("EMAIL", Endereco->Email);
        b.AddField("CONTATO", Contato);
        b.AddField("CONTATOFONE", ContatoFone);
        b.AddField("VENDEDORNOME", VendedorNome);
        b.AddField("VENDEDORFONECOM", VendedorFoneCom);
        b.AddField("VENDEDORFONERES", VendedorFoneRes);
        b.AddField("VENDEDORFONECEL", VendedorFoneCel);
        b.AddField("VENDEDOREMAIL", VendedorEmail);
        b.AddField("DATACADASTRO", DataCadastro);
        b.AddField("DATAADMISSAO", DataAdmissao);
        b.AddField("DIAESPECIFICO", DiaEspecifico);
        b.AddField("USUARIO", Usuario);
        b.AddField("STATUS", std::string(Ativo ? "A" : "I"));
        b.AddField("OBS", juntaLinhas(Obs));
        b.AddField("MATRICULA", Matricula);
        b.AddField("Colaborador", Colaborador);
        b.AddField("Salario", Salario);
        b.AddField("IdCargo", IdCargo);
        b.AddField("IdUsuario", IdUsuario);
        b.AddField("IdCentroCusto", IdCentroCusto);
        b.AddField("IdPlanoConta", IdPlanoConta);
        b.AddField("IdDepartamento", IdDepartamento);
        b.AddField("CNAE", CNAE);
        b.Execute();
    });
    return true;
}

// The condition must name its parameter :Valor, the only one bound here. The query is closed
// before its text is replaced and stays open afterwards, as callers test IsEmpty and then read the
// current row.
void TFornecedorBase::abreConsulta(const std::string& condicao, const Variant& valor) {
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(std::string(ConsultaFornecedor) + condicao);
    q.ParamByName("Valor").SetValue(valor);
    q.Open();
}

// A new record has id 0, so Load(0) on it returns at the first test. On a loaded record, zero or a
// negative id empties what Limpa covers and runs no query. When the id is not found the record has
// already been emptied before the exception is raised.
void TFornecedorBase::Load(int id) {
    if (id == IdFornecedor) {
        return;
    }
    Limpa();
    if (id <= 0) {
        return;
    }
    abreConsulta("F.IdFornecedor = :Valor", id);
    if (Query().IsEmpty()) {
        throw DovException("Fornecedor não encontrado !!!");
    }
    CarregaDaConsulta();
}

// An empty document returns before Limpa and leaves the record as it was. The other failures come
// after it, so they leave IdFornecedor at 0.
bool TFornecedorBase::CarregaPorCPFCNPJ(const std::string& documento) {
    if (documento.empty()) {
        return false;
    }
    Limpa();
    // A document longer than the column is no stored supplier's (and bound
    // to the column's parameter the server would refuse it).
    if (Connection() != nullptr && !FitsColumn(*Connection(), "TPAGFORNECEDOR", "CPFCNPJ", documento)) {
        return false;
    }
    abreConsulta("F.CPFCNPJ = :Valor", documento);
    if (Query().IsEmpty()) {
        return false;
    }
    CarregaDaConsulta();
    return true;
}

// Needs the query open on a row of ConsultaFornecedor. Limpa goes first so that the address holds
// nothing of the previous supplier, notably its city when this row has none.
void TFornecedorBase::CarregaDaConsulta() {
    Limpa();
    TSQLQuery& q = Query();
    auto texto = [&](const char* coluna) { return q.FieldByName(coluna).AsString(); };
    auto inteiro = [&](const char* coluna) { return q.FieldByName(coluna).AsInteger(); };
    IdFornecedor = inteiro("IDFORNECEDOR");
    Empresa = inteiro("EMPRESA");
    Nome = texto("NOME");
    Fantasia = SysUtils::Trim(texto("FANTASIA"));
    UF = texto("UF_CIDADE");
    // Only digits are kept, so "12.345.678/0001-90" is held as "12345678000190".
    CPFCNPJ = DigitsOnly(texto("CPFCNPJ"));
    RGIE = texto("RGIE");
    // Any text but "J" is read as a natural person, an empty one included.
    Pessoa = texto("TIPO") == "J" ? 0 : 1;
    OrgaoExpedidor = texto("ORGAOEXPEDIDOR");
    Endereco->Endereco = texto("ENDERECO");
    Endereco->Numero = texto("NUMERO");
    Endereco->Complemento = texto("COMPLEMENTO");
    Endereco->Bairro = texto("BAIRRO");
    // A null city reads as 0 and is skipped, which leaves the address as Limpa emptied it.
    if (inteiro("IDCIDADE") > 0) {
        Endereco->SetIdCidade(inteiro("IDCIDADE"));
    }
    Endereco->CEP = DigitsOnly(texto("CEP"));
    Endereco->CaixaPostal = texto("CAIXAPOSTAL");
    Endereco->Telefone = DigitsOnly(texto("FONE"));
    Endereco->Fax = DigitsOnly(texto("FAX"));
    Endereco->Email = texto("EMAIL");
    Endereco->HomePage = texto("HOMEPAGE");
    Contato = texto("CONTATO");
    ContatoFone = texto("CONTATOFONE");
    VendedorNome = texto("VENDEDORNOME");
    VendedorFoneCom = texto("VENDEDORFONECOM");
    VendedorFoneRes = texto("VENDEDORFONERES");
    VendedorFoneCel = texto("VENDEDORFONECEL");
    VendedorEmail = texto("VENDEDOREMAIL");
    DataCadastro = q.FieldByName("DATACADASTRO").AsDateTime();
    DataAdmissao = q.FieldByName("DATAADMISSAO").AsDateTime();
    DiaEspecifico = inteiro("DIAESPECIFICO");
    Usuario = texto("USUARIO");
    // Only "A" is active; a null or unknown status loads as inactive.
    Ativo = texto("STATUS") == "A";
    Obs = separaLinhas(texto("OBS"));
    Matricula = texto("MATRICULA");
    IdTributacao = inteiro("IDTRIBUTACAO");
    ReducaoICMS = q.FieldByName("REDUCAOICMS").AsFloat();
    CreditoICMS = q.FieldByName("CREDITOICMS").AsFloat();
    IdDespesaTipo = inteiro("IDDESPESATIPO");
    Colaborador = texto("COLABORADOR") == "S";
    Salario = q.FieldByName("SALARIO").AsFloat();
    IdCargo = inteiro("IDCARGO");
    IdUsuario = inteiro("IDUSUARIO");
    IdCentroCusto = inteiro("IDCENTROCUSTO");
    IdPlanoConta = inteiro("IDPLANOCONTA");
    IdDepartamento = inteiro("IDDEPARTAMENTO");
}

// Stops at the first table with a referring row, so the message names one kind of record even when
// several refer to the supplier. The delete is reached only after the whole list has found
// nothing.
void TFornecedorBase::Exclui() {
    for (const TReferencia& referencia : Referencias) {
        // One value for each ? mark: the payables query compares both IdFornecedor and
        // IdColaborador and takes the id twice, the others once.
        std::vector<Variant> valores(std::string_view(referencia.SQL).find(" OR ") != std::string_view::npos ? 2 : 1,
                                     Variant(IdFornecedor));
        if (SelectValueParams(referencia.SQL, valores).AsInteger() != 0) {
            throw DovException(SysUtils::Format("Fornecedor %s não pode ser excluído pois existem %s relacionado(a)s a ele!",
                                                {Nome, std::string(referencia.Rotulo)}));
        }
    }
    Builder().DeleteFmt("TPAGFORNECEDOR", "IDFORNECEDOR = %d", {IdFornecedor});
}

// Fields not reset here keep their values until a load or the caller sets them. The id at 0 also
// makes the next Save of the record an insert with a new key.
void TFornecedorBase::Limpa() {
    IdFornecedor = 0;
    Nome.clear();
    UF.clear();
    Colaborador = false;
    Salario = 0;
    IdDespesaTipo = 0;
    Endereco->Limpa();
}

void TFornecedorBase::NovoId() { IdFornecedor = NextId("TPAGFORNECEDOR", "IDFORNECEDOR", 0); }

// --- TFornecedor -------------------------------------------------------------

std::unique_ptr<TFornecedor> TFornecedor::CreateOrigem(TActiveRecordClass classe, TSourceConnection* conexaoOrigem) {
    // This check is what allows the static_cast below: the class must be TFornecedor or derive
    // from it. A null class is reported as "(nenhuma)".
    if (classe == nullptr || !classe->InheritsFrom(TFornecedor::ClassInfo())) {
        throw DovException("A classe " + (classe ? classe->ClassName() : std::string("(nenhuma)")) +
                           " não é um leitor de fornecedores");
    }
    // A class that cannot be instantiated gives a null record, which is reported as one lacking
    // CarregaOrigem.
    std::unique_ptr<TActiveRecord> registro = classe->Create();
    if (!registro) {
        throw DovException("A classe " + classe->ClassName() + " não implementa CarregaOrigem");
    }
    // release hands the record over to the new pointer, so it has one owner throughout. The source
    // connection is only borrowed and must outlive its use by the reader.
    std::unique_ptr<TFornecedor> fornecedor(static_cast<TFornecedor*>(registro.release()));
    fornecedor->ConexaoOrigem = conexaoOrigem;
    fornecedor->ConexaoDestino = fornecedor->Connection();
    return fornecedor;
}

// --- TProdutoFornecedor ------------------------------------------------------

void TProdutoFornecedor::LoadFromDataSet(TMemDataSet& dataSet) {
    TActiveRecord::LoadFromDataSet(dataSet);
    IdProduto = dataSet.FieldByName("IdProduto").AsInteger();
    IdFornecedor = dataSet.FieldByName("IdFornecedor").AsInteger();
    IdGrupoIcms = dataSet.FieldByName("IdGrupoIcms").AsInteger();
    QtdeEmbalagem = dataSet.FieldByName("QtdeEmbalagem").AsCurrency();
    CodCEST = dataSet.FieldByName("CodCEST").AsString();
    Codigo = dataSet.FieldByName("Codigo").AsString();
    CodNCM = dataSet.FieldByName("CodNCM").AsString();
    IcmsPropriopRedBC = dataSet.FieldByName("IcmsPropriopRedBC").AsFloat();
    IcmsPropriopICMS = dataSet.FieldByName("IcmsPropriopICMS").AsFloat();
    // The flag comes as text, and only "S" sets it.
    IcmsSubDevidoManual = dataSet.FieldByName("IcmsSubDevidoManual").AsString() == "S";
    IcmsSubDevidopRedBC = dataSet.FieldByName("IcmsSubDevidopRedBC").AsFloat();
    IcmsSubDevidopMVA = dataSet.FieldByName("IcmsSubDevidopMVA").AsFloat();
    IcmsSubDevidopICMS = dataSet.FieldByName("IcmsSubDevidopICMS").AsFloat();
    Med_vPMC = dataSet.FieldByName("Med_vPMC").AsFloat();
    Med_cProdANVISA = dataSet.FieldByName("Med_cProdANVISA").AsString();
}

bool TProdutoFornecedor::Save() {
    TActiveRecord::Save();
    TQueryBuilder& b = Builder();
    // The code is part of the match, so one product may have several codes from the same supplier,
    // each in its own row. Importing the same three values again updates that row.
    b.Start(qkUpdateOrInsert, "TEstProdutoFornecedor", "IdProduto, IdFornecedor, Codigo");
    b.AddField("IdProduto", IdProduto);
    b.AddField("IdFornecedor", IdFornecedor);
    b.AddField("Codigo", Codigo);
    b.AddField("QtdeEmbalagem", QtdeEmbalagem);
    b.AddField("IdGrupoIcms", IdGrupoIcms);
    b.AddField("CodNCM", CodNCM);
    b.AddField("CodCEST", CodCEST);
    b.AddField("IcmsPropriopRedBC", IcmsPropriopRedBC);
    b.AddField("IcmsPropriopICMS", IcmsPropriopICMS);
    b.AddField("IcmsSubDevidoManual", IcmsSubDevidoManual);
    b.AddField("IcmsSubDevidopRedBC", IcmsSubDevidopRedBC);
    b.AddField("IcmsSubDevidopMVA", IcmsSubDevidopMVA);
    b.AddField("IcmsSubDevidopICMS", IcmsSubDevidopICMS);
    b.AddField("Med_vPMC", Med_vPMC);
    b.AddField("Med_cProdANVISA", Med_cProdANVISA);
    b.Execute();
    return true;
}

// --- free routines -----------------------------------------------------------

namespace {
// Made on first use and kept until the program ends. Access is not locked, so it has to stay on
// one thread.
std::map<int, int>& renumerados() {
    static std::map<int, int> numeros;
    return numeros;
}
}  // namespace

// A single lookup, never followed further: with 0 noted as 57, asking for 0 gives 57, while 12
// without a note gives 12.
int NumeroNoDestino(int numeroOrigem) {
    const auto& numeros = renumerados();
    auto numero = numeros.find(numeroOrigem);
    return numero != numeros.end() ? numero->second : numeroOrigem;
}

// A second note for the same source number replaces the first.
void Renumerado(int numeroOrigem, int numeroDestino) { renumerados()[numeroOrigem] = numeroDestino; }

void EsqueceRenumerados() { renumerados().clear(); }

int IdFornecedorPorNome(const std::string& nome) {
    return SelectIdByText("TPagFornecedor", "IdFornecedor", "Nome", nome, 0);
}

// The order matters: rows that name suppliers or payables go or are released before those are
// deleted, and settlements go before instalments and documents. In TCTALANCAMENTO the link to the
// payable is cleared first, then only the rows naming a supplier are deleted, so the others
// survive without the link.
const std::vector<std::string>& ComandosLimpaFornecedores() {
    static const std::vector<std::string> comandos = {
        // What names a supplier or one of their payables goes or lets go
        // of them; the shop's other postings (cost centres, accounting,
        // cheques, accounts) stay.
        "DELETE FROM TCOLLANCAMENTO WHERE IdFornecedor IS NOT NULL OR IdPagDocumento IS NOT NULL",
        "UPDATE TCTALANCAMENTO set pagdocumento=null WHERE pagdocumento IS NOT NULL",
        "DELETE FROM TCTALANCAMENTO WHERE IdFornecedor IS NOT NULL",
        "DELETE FROM TCtaAgendamento WHERE IdFornecedor IS NOT NULL",
        "DELETE FROM TEstProdutoFornecedor",
        "UPDATE TEstProduto SET IdFornecedor=NULL WHERE IdFornecedor IS NOT NULL",
        "DELETE FROM TPagBaixaParcela",
        "DELETE FROM TPagBaixa",
        "DELETE FROM TPagParcela",
        "DELETE FROM TPagDocumento",
        "DELETE FROM TPagFornecedor",
    };
    return comandos;
}

// Leaves the renumbering notes alone; EsqueceRenumerados clears those.
void LimpaFornecedores(TSQLConnection& conexao) { ULimpeza::Executa(conexao, ComandosLimpaFornecedores()); }

}  // namespace UFornecedorVorn
