#pragma once
// The supplier of the ERP, one row of TPagFornecedor. The same table holds
// the company's collaborators (employees paid through payables): a row
// flagged as collaborator carries payroll data and owns a list of payroll
// events. Purchase invoices find or create the supplier of an incoming
// invoice from its emitter; outgoing documents make a supplier of the
// current company when it carries the goods.
//
// TProdutoFornecedor links an own product to a supplier's product code
// (TEstProdutoFornecedor), with the tax values learned from that supplier's
// invoices, and finds the own product of an invoice item.
//
// Texts from outside (documents, codes, barcodes) reach SQL only as bound
// parameters.

#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UDestinatario.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UEventoColaborador.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovClasses.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class IEmpresa;
class TEmitenteAdapter;
class TEnderecoEmitente;

// How a supplier's invoice items are matched to own products.
enum class TModoBuscaProduto : uint8_t {
    Todos = 0,           // "TODOS": supplier code, then manufacturer code, then barcode
    CodFornecedor = 1,   // "CFOR": the supplier's product code
    CodFabricante = 2,   // "CFAB": the manufacturer code
    CodBarras = 3,       // "CBAR": the barcode
};

// Any other value gives "TODOS".
std::string ModoBuscaProdutoToStr(TModoBuscaProduto modo);
// "CBAR", "CFAB" and "CFOR" (compared exactly); any other text gives Todos.
TModoBuscaProduto StrToModoBuscaProduto(std::string_view texto);

// The identification of a participant of a fiscal document.
class IIdentificacao {
public:
    virtual uint8_t GetPessoa() = 0;
    virtual std::string GetCPFCNPJ() = 0;
    virtual std::string GetRG() = 0;
    virtual std::string GetInscMunicipal() = 0;
    virtual std::string GetIE() = 0;
    virtual std::string GetNome() = 0;
    virtual std::string GetNomeFantasia() = 0;
    virtual TEndereco& GetEndereco() = 0;
    virtual void SetCPFCNPJ(std::string_view cpfCnpj) = 0;

protected:
    ~IIdentificacao() = default;
};

class TFornecedor : public TTableRecord<TFornecedor>, public IDestinatario, public IIdentificacao {
    DOV_ACTIVE_RECORD(TFornecedor, TTableRecord<TFornecedor>)
public:
    int32_t IdFornecedor = 0;
    int32_t Empresa = 0;
    TTipoPessoa Tipo = TTipoPessoa::Juridica;
    int8_t Atividade = 5;
    std::string Nome;
    std::string Fantasia;
    std::string CPFCNPJ;
    std::string RGIE;
    std::string OrgaoExpedidor;
    std::string UF;  // the UF of the supplier's city, as loaded (never written)
    std::string CNAE;
    bool Colaborador = false;
    bool Ativo = true;  // Status "A"; "I" inactive
    std::string Contato;
    std::string ContatoFone;
    TContato Vendedor;
    TDateTime DataCadastro;  // the time of the last save
    TDateTime DataAdmissao;
    TDateTime DataDemissao;
    int32_t DiaEspecifico = 0;
    std::string Matricula;  // the collaborator's registration
    DovClasses::TStringList Obs;
    double Salario = 0;
    int32_t IdCargo = 0;
    int32_t IdUsuario = 0;
    int32_t IdCentroCusto = 0;
    int32_t IdPlanoConta = 0;
    int32_t IdDepartamento = 0;
    int32_t IdDespesaTipo = 0;
    uint8_t indIEDest = 2;  // 0 contributor, 1 exempt, 2 non-contributor
    uint8_t RegimeTributario = 1;
    int32_t IdTributacao = 0;  // the ICMS group
    double ReducaoICMS = 0;
    double ReducaoMVA = 0;
    std::string InscProdutor;  // rural-producer registration
    bool AtualizaNCM = false;
    bool AtualizaCEST = false;
    bool CreditoIcmsLimitado = false;
    double CreditoIcmsLimiteMaximo = 0;
    bool CreditoIcmsForcarCalculo = false;
    double CreditoICMS = 0;
    TModoBuscaProduto FormaDeSincronismo = TModoBuscaProduto::Todos;

    TEndereco& Endereco() { return *FEndereco; }
    const TEndereco& Endereco() const { return *FEndereco; }

    // The columns as the row is written, in order; the address columns are
    // written from the address and read back through it. The copy leaves
    // FormaDeSincronismo out.
    static const TRecordSchema<TFornecedor>& Schema();

    // A supplier of an incoming invoice's emitter (not saved): names in
    // upper case, kind by the document's length, the emitter's city (made
    // when missing), its CEP as eight digits.
    static std::unique_ptr<TFornecedor> CreateDoEmitente(TEmitenteAdapter& emitente);

    void Initialize() override;
    // Every field but FormaDeSincronismo and the payroll events.
    void AssignTo(TActiveRecord& dest) const override;
    // DataCadastro := now. Editing: UPDATE by IdFornecedor; inserting: a new
    // id when it has none, INSERT; both then save the payroll events under
    // the supplier's id. Deleting: the reference check (DovException
    // "Fornecedor <nome> não pode ser excluído pois existem <o que>
    // relacionado(a)s a ele!" for the first table that still refers to the
    // supplier), then DELETE. Viewing: nothing. No validation is run; a
    // city that does not exist raises ERecordNotFound before anything is
    // written.
    bool Save() override;
    // The id held: nothing. Else Limpa; for 0 nothing more; else the row
    // with its city's UF, or ERecordNotFound "Fornecedor <id> não encontrado
    // !!!". The record state is left as it was.
    void Load(int id) override;
    // Limpa, then the row (which must have a UF column) and its address.
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    void Limpa();
    void NovoId();
    // Fantasia trimmed, or Nome when that is empty.
    std::string GetFantasia() const;
    // Nome, then " (" + GetFantasia() + ")" when that differs from Nome.
    std::string NomeComFantasia() const;
    // The list of the supplier's payroll events, made on first use and read
    // again whenever it belongs to another id than IdFornecedor.
    TEventosColaborador& EventosColaborador();
    // The CreditoSaldo column of the supplier's row.
    double CreditoSaldo();

    // A supplier loaded by id; what the load raises passes on.
    static std::unique_ptr<TFornecedor> Localiza(int idFornecedor);
    // The supplier of that document, or nullptr (an empty document too).
    static std::unique_ptr<TFornecedor> LocalizaPorCPFCNPJ(std::string_view cpfCnpj);

    // IDestinatario and IIdentificacao
    uint8_t GetTipoDestinatario() override { return 2; }
    int32_t GetId() override { return IdFornecedor; }
    uint8_t GetPessoa() override { return uint8_t(Tipo); }
    std::string GetNome() override { return Nome; }
    std::string GetNomeFantasia() override { return GetFantasia(); }
    std::string GetCPFCNPJ() override { return CPFCNPJ; }
    std::string GetRG() override { return RGIE; }
    std::string GetInscMunicipal() override { return {}; }
    // RGIE, except for a natural person: InscProdutor when indIEDest is 0,
    // else empty.
    std::string GetIE() override;
    TEndereco& GetEndereco() override { return *FEndereco; }
    std::string GetCNAE() override { return CNAE; }
    uint8_t GetAtividade() override { return uint8_t(Atividade); }
    uint8_t GetIndIEDest() override { return indIEDest; }
    uint8_t GetRegimeTributario() override { return RegimeTributario; }
    bool GetCreditoOutorgado() override { return true; }
    bool GetSubstitutoTributario() override { return false; }
    void GetCreditoIcms(TCreditoIcms& creditoIcms) override;
    uint8_t GetDestinoOperacao() override { return 0; }
    // Kept as given.
    void SetCPFCNPJ(std::string_view cpfCnpj) override { CPFCNPJ = std::string(cpfCnpj); }

private:
    void verificaReferencias();
    void gravaEventos();

    std::unique_ptr<TEndereco> FEndereco;
    std::unique_ptr<TEventosColaborador> FEventos;
};

// The city of an invoice emitter's address, made (with Usuario "IMPORTACAO
// XML") when there is none of its IBGE code.
int32_t IdCidadeDoEmitente(TEnderecoEmitente& endereco);
// A new supplier of the person, saved (and freed).
void CriaFornecedorDePessoa(const TPessoaRecord& pessoa);
// The supplier that stands for a company of the system, made from its data
// and saved; the caller frees it. Called when no supplier of the company's
// document exists.
std::unique_ptr<TFornecedor> FornecedorDaEmpresa(IEmpresa& empresa);

// One supplier code of a product.
class TProdutoFornecedor : public TTableRecord<TProdutoFornecedor> {
    DOV_ACTIVE_RECORD(TProdutoFornecedor, TTableRecord<TProdutoFornecedor>)
public:
    Currency QtdeEmbalagem;
    int32_t IdProduto = 0;
    int32_t IdGrupoIcms = 0;
    int32_t IdFornecedor = 0;
    std::string CodCEST;
    std::string CodNCM;
    std::string Codigo;  // the supplier's product code
    bool IcmsSubDevidoManual = false;
    double IcmsSubDevidopMVA = 0;
    double IcmsSubDevidopRedBC = 0;
    double IcmsSubDevidopICMS = 0;
    double IcmsPropriopICMS = 0;
    double IcmsPropriopRedBC = 0;
    double Med_vPMC = 0;  // a medicine's maximum consumer price
    std::string Med_cProdANVISA;

    static const TRecordSchema<TProdutoFornecedor>& Schema();

    // Nothing unless IdProduto and IdFornecedor are above 0 and Codigo is
    // not empty. The supplier's rows of that code are deleted first (a
    // supplier's code points to one product only), then the link is written
    // by UPDATE OR INSERT matching product, supplier and code. No
    // validation.
    bool Save() override;

    // The link of the supplier's code to an active product; false for an
    // empty code or none.
    bool LocalizaPorCodigo(int32_t idFornecedor, std::string_view codigo);
    // IdProduto := the first active product of the supplier with that
    // manufacturer code; false for an empty code or none.
    bool LocalizaPorCodFabricante(int32_t idFornecedor, std::string_view codigo);
    // IdProduto := the first active product with that barcode; false for
    // an empty code or none.
    bool LocalizaPorCodBarras(std::string_view codigo);
    // The own product of an invoice item by the match mode (its value;
    // any other gives false), from the item's product code (trimmed) and
    // EAN (its digits); true when found, IdProduto holding it.
    bool LocalizaItemXML(uint8_t modo, int32_t idFornecedor, std::string_view codigoProduto, std::string_view ean);
};
