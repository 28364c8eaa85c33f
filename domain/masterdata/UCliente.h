#pragma once
// The ERP's client: one person row in TGerPessoa (its IdPessoa is the
// client's IdCliente), one row per company in TRecClienteEmpresa, its
// addresses in TRecClienteEndereco and detail rows in other tables (tax
// profile, billing rules, natural-person data). Clients are read through the
// view VCliente.
//
// Before writing, a client checks its state registration against the state
// of its main address and refuses a CPF/CNPJ that another person already
// has (while the parameter CliImpedeCpfCnpjDuplicado is on). After every
// save it announces itself on the event bus, and every other loaded copy of
// the same client (same class, same id) copies it, so that copies follow
// the one that was saved.
//
// Source readers derive from it (through the converter's target client),
// override LoadFromDataSet and fill the client from a source row.

#include "domain/masterdata/UClienteRec.h"
#include "domain/masterdata/UCobrancaCliente.h"
#include "domain/masterdata/UContribuinte.h"
#include "domain/masterdata/UDestinatario.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovActiveCollection.h"
#include "foundation/DovTableRecord.h"
#include "foundation/DovEventBus.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TCliente;
class TQueryBuilder;

// A contact person of a client: its contact (name and home phone are
// stored) or its salesperson (all five are stored).
class TContato {
public:
    explicit TContato(TCliente* cliente = nullptr) : Cliente(cliente) {}

    TCliente* Cliente;  // not owned
    std::string Nome;
    std::string FoneCelular;
    std::string FoneResidencial;
    std::string FoneComercial;
    std::string Email;

    void Limpa();
    // The five texts (the client stays).
    void AssignTo(TContato& dest) const;
};

// One TRecClienteEndereco row: the client's id and one of its addresses.
// The rows are only inserted (a client's save deletes its rows and writes
// them again); the addresses read their own columns back.
struct TLinhaEnderecoCliente {
    int32_t IdCliente = 0;
    TEndereco* Endereco = nullptr;
    static const TRecordSchema<TLinhaEnderecoCliente>& Schema();
};

// The client's row of a company in TRecClienteEmpresa, written by UPDATE OR
// INSERT matching the client and the company.
struct TLinhaClienteEmpresa {
    int32_t IdCliente = 0;
    int32_t Empresa = 0;
    int32_t IdCentroCusto = 0;
    static const TRecordSchema<TLinhaClienteEmpresa>& Schema();
};

// A participant of an electronic invoice (its recipient or emitter), as the
// fiscal documents hand it over: identification, phone and address, the
// municipality part being what the city lookups take.
struct TParticipante {
    std::string Nome;
    std::string CNPJCPF;  // as the document writes it
    std::string IE;
    std::string IM;
    std::string Fone;
    std::string Logradouro;
    std::string Numero;
    std::string Complemento;
    std::string Bairro;
    TEnderecoParticipante Endereco;  // municipality, UF, CEP, country
};

// A client's addresses: the main address (kind 1, always there) and the
// further ones as items.
class TEnderecosCliente : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TEnderecosCliente, TActiveCollection)
public:
    ~TEnderecosCliente() override;

    void Initialize() override;
    // The items, then the main address's Limpa.
    void Clear() override;
    // For display: Instancia (the address's position: 0 for the main
    // address, else its index + 1), Endereco (the address's text),
    // Complemento, Bairro ("district / city-UF") and CEP (laid out).
    void ItemToDataSet(TDataSetRow& row, TActiveRecord& item) override;
    // The items, then the main address and the client id.
    void Assign(const TActiveCollection* source) override;

    int32_t GetIdCliente() const { return FIdCliente; }
    // When it differs: stores it and reads the client's addresses.
    void SetIdCliente(int32_t idCliente);
    // Stores the id without reading anything: the addresses held are the
    // ones the next Grava writes.
    void AtribuiIdCliente(int32_t idCliente) { FIdCliente = idCliente; }
    // Clear, then every TRecClienteEndereco row of the client: the row of
    // kind 1 fills the main address, every other row a new item.
    void Carrega();
    // An address of kind 1 is copied into the main address and freed
    // (answer 0); any other is appended (answer: its index).
    int AdicionaEndereco(std::unique_ptr<TEndereco> endereco);
    // Deletes the client's address rows, then inserts the main address and
    // every item in list order.
    void Grava();
    TEndereco& GetEndereco(int index) const { return *Item<TEndereco>(index); }
    TEndereco& Principal() const { return *FPrincipal; }

private:
    void insere(TEndereco& endereco);

    int32_t FIdCliente = 0;
    std::unique_ptr<TEndereco> FPrincipal;
};

// Published after every client save; Cliente is the client that was saved.
class TClienteAtualizado : public TEvent {
    DOV_CLASS(TClienteAtualizado, TEvent)
public:
    TCliente* Cliente = nullptr;  // not owned
};

class TCliente : public TTableRecord<TCliente>,
                 public IEventSubscriber,
                 public IDestinatario,
                 public IIdentificacaoPessoa {
    DOV_ACTIVE_RECORD(TCliente, TTableRecord<TCliente>)
public:
    ~TCliente() override;

    // The person row: INSERT (a new id) or UPDATE by state, read through
    // VCliente; a failed validation raises EValidationError. DataCadastro is
    // written by an INSERT only; CreditoSaldo is only read.
    static const TRecordSchema<TCliente>& Schema();

    // Create, Nome and Fantasia := nome, CPFCNPJ := the document's digits; a
    // document longer than 11 characters makes a legal person.
    static std::unique_ptr<TCliente> CreateComDocumento(std::string_view nome, std::string_view cpfCnpj);
    // A client from a fiscal document's participant: its name upper-cased,
    // a legal person for a 14-character document, its registrations, and
    // its address as the main address (the city found, or made, from the
    // municipality).
    static std::unique_ptr<TCliente> CreateDoParticipante(const TParticipante& participante);
    // The client of that id, or nullptr when there is none; other errors
    // pass on.
    template <class C = TCliente>
    static std::unique_ptr<C> Localiza(int32_t id) {
        auto cliente = C::Create();
        try {
            cliente->Load(id);
        } catch (const ERecordNotFound&) {
            return nullptr;
        }
        return cliente;
    }

    // --- fields (booleans stored as "S"/"N") ---
    int32_t IdCliente = 0;
    uint8_t Pessoa = 1;  // 1 natural person, 0 legal person
    std::string Nome;
    std::string Fantasia;
    std::string CPFCNPJ;
    std::string DocIdentificacao;
    TRG RG;            // a natural person's identity document
    std::string RGIE;  // a legal person's state registration
    std::string InscProdutor;
    std::string InscMunicipal;
    std::string IdEstrangeiro;
    std::string Matricula;
    std::string Obs;
    std::string CNAE;
    bool Ativo = true;
    bool PreCadastro = false;
    bool Cliente = true;
    bool Conveniada = false;
    TDateTime DataCadastro;
    TDateTime DataAtualizacao;
    uint8_t RegimeTributario = 1;
    uint8_t indIEDest = 2;  // 0 contributor, 1 exempt, 2 non-contributor
    TContato Contato{this};
    TContato Vendedor{this};
    int32_t IdClassificacao = 0;
    int32_t IdRegiao = 0;
    int32_t IdCentroCusto = 0;
    TLimiteCredito LimiteCredito;
    double CreditoSaldo = 0;
    bool CondicaoEspecifica = false;
    int32_t IdCondicao = 0;
    bool VendedorEspecifico = false;
    int32_t IdComissionado = 0;
    bool FormaConvenio = false;
    bool FormaCrediario = false;
    bool FormaCartao = false;
    bool FormaCheque = false;
    bool GeraComissao = false;
    bool ClubeDesconto = false;
    bool AcrescimoNaVenda = false;
    Currency AcrescimoNaVendaValor;
    double DescontoAplicar = 0;
    bool DescontoNaVenda = false;
    Currency DescontoNaVendaValor;
    Currency Mensalidade;
    std::string Usuario;
    std::unique_ptr<TEnderecosCliente> EnderecosCliente;
    std::unique_ptr<TActiveRecordDetails> Detalhes;
    std::string SQLCarrega = "SELECT * FROM VCliente WHERE IdCliente=:IdCliente";

    // --- the record's operations ---
    // The mapped fields, the state, both contacts, SQLCarrega, the
    // addresses and the details.
    void AssignTo(TActiveRecord& dest) const override;
    void Initialize() override;
    // Validate (EValidationError with the messages when it fails), the
    // person row and its details, the company row, the addresses and
    // GravaComplementos; then editing, and TClienteAtualizado is published.
    bool Save() override;
    // Nothing for 0 or the id held; else the VCliente row of the id, or
    // ERecordNotFound "Cliente <id> não encontrado!" (and the client holds
    // no id then, so that asking again fails again).
    void Load(int id) override;
    // Reads a VCliente row: the mapped columns, the company row, then the
    // addresses (or the main address from the same row).
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    bool Validate() override;
    std::string ToString() const override;

    // --- the client's own operations ---
    virtual TEndereco& Endereco();
    virtual TEnderecosCliente& Enderecos();
    // The id to insert with: IdCliente when it is set and free, else the
    // highest IdPessoa plus one.
    virtual int32_t NovoId();
    // Runs after the addresses are written; empty here.
    virtual void GravaComplementos() {}
    // What Load and the CarregaPor operations start from (see the .cpp).
    virtual void Limpa();

    // IdCentroCusto of the current company's row, when there is one.
    void CarregaClienteEmpresa();
    // Points the address list at the client (not while inserting); true
    // when the client has a main address or other addresses.
    bool CarregaEnderecos();
    // The client of that document's digits; false when none or empty.
    bool CarregaPorCPFCNPJ(std::string_view documento);
    // The client whose RGIE is one of the forms of the registration's
    // digits (as they are, padded to 11, without leading zeros).
    bool CarregaPorRGIE(std::string_view ie);

    // RGIE := the trimmed text; indIEDest := 2 empty, 1 "ISENTO" (any
    // case), else 0.
    void SetRGIE(std::string_view texto);
    // InscProdutor, or RGIE when that is empty.
    std::string GetIE() override;
    // Nome, with " (" + Fantasia + ")" when Fantasia is set and differs.
    std::string NomeComFantasia() const;
    bool TemDescontoNaVenda() const;
    void ToClienteRec(TClienteRec& cliente) const;
    // The client's detail of that class, made and loaded under the client's
    // key on first use.
    template <class D>
    D& Detalhe() {
        return Detalhes->Detail<D>(GetPrimaryKey());
    }
    // Copies the billing rules' interest and fine into juros.
    TCobrancaCliente& GetCobranca(TJurosMulta& juros);
    // The client's phone numbers, each once, trimmed and laid out.
    std::vector<std::string> ListaTelefones();

    // --- IEventSubscriber ---
    void Handle(TEvent& event) override;

    // --- IDestinatario and IIdentificacaoPessoa ---
    uint8_t GetTipoDestinatario() override { return 1; }
    int32_t GetId() override { return IdCliente; }
    uint8_t GetPessoa() override { return Pessoa; }
    std::string GetNome() override { return Nome; }
    std::string GetNomeFantasia() override { return Nome; }
    std::string GetCPFCNPJ() override { return CPFCNPJ; }
    std::string GetRG() override { return RG.Numero; }
    std::string GetInscMunicipal() override { return InscMunicipal; }
    TEndereco& GetEndereco() override { return Endereco(); }
    std::string GetCNAE() override { return CNAE; }
    uint8_t GetAtividade() override;
    uint8_t GetIndIEDest() override { return indIEDest; }
    uint8_t GetRegimeTributario() override { return RegimeTributario; }
    bool GetCreditoOutorgado() override;
    bool GetSubstitutoTributario() override;
    void GetCreditoIcms(TCreditoIcms& creditoIcms) override;
    uint8_t GetDestinoOperacao() override;
    void SetCPFCNPJ(std::string_view cpfCnpj) override { CPFCNPJ = std::string(cpfCnpj); }
    int32_t GetIdCliente() override { return IdCliente; }

protected:
    void AssignNewKey() override { NovoId(); }
    // Usuario and DataAtualizacao of the row.
    void PrepareWrite() override;
    TActiveRecordDetails* DetailTables() override { return Detalhes.get(); }

private:
    void gravaClienteEmpresa();
    bool carregaPor(std::string_view condicao, const std::vector<std::string>& valores);
};

namespace UCliente {
// The stored code of indIEDest ("1" contributor, "2" exempt, "9" none) of
// the client's value (0, 1, 2), and back; any other text is none.
std::string indIEDestParaTexto(uint8_t valor);
uint8_t indIEDestDoTexto(std::string_view texto);
}  // namespace UCliente
