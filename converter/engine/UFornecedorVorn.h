#pragma once
// Veredor's own supplier records, written into the ERP's supplier table
// (TPagFornecedor: suppliers and, with the collaborator flag, employees)
// through a simpler class than the ERP's supplier, and the supplier codes
// of products (TEstProdutoFornecedor). Supplier readers derive from
// TFornecedor and fill it in CarregaOrigem; the product-supplier routine
// uses TProdutoFornecedor itself as its reader, over a source query whose
// column names are the table's.

#include "domain/masterdata/UEndereco.h"
#include "foundation/DovActiveRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

namespace UFornecedorVorn {

class TFornecedorBase : public TActiveRecord {
    DOV_ACTIVE_RECORD(TFornecedorBase, TActiveRecord)
public:
    int IdFornecedor = 0;
    int Empresa = 1;
    std::string Nome;
    std::string Fantasia;
    std::string UF;  // of the address's city, read on load, never written
    std::string CPFCNPJ;
    std::string RGIE;
    std::string OrgaoExpedidor;
    std::unique_ptr<TEndereco> Endereco;
    uint8_t Pessoa = 0;  // 0 legal person ("J"), 1 natural person ("F")
    int IdTributacao = 0;
    double ReducaoICMS = 0;
    double CreditoICMS = 0;
    std::string Contato;
    std::string ContatoFone;
    std::string VendedorNome;
    std::string VendedorFoneCom;
    std::string VendedorFoneRes;
    std::string VendedorFoneCel;
    std::string VendedorEmail;
    TDateTime DataCadastro;
    TDateTime DataAdmissao;
    int DiaEspecifico = 0;
    std::string Usuario;
    bool Ativo = true;
    std::string Matricula;
    std::vector<std::string> Obs;
    bool Colaborador = false;
    double Salario = 0;
    int IdCargo = 0;
    int IdUsuario = 0;
    int IdCentroCusto = 0;
    int IdPlanoConta = 0;
    int IdDepartamento = 0;
    int IdDespesaTipo = 0;  // read on load, never written
    std::string CNAE;       // written, never read on load

    void Initialize() override;
    // Inserting or editing: with an id an update-or-insert on the key,
    // without one the next free id and an insert. Deleting: Exclui. No
    // validation.
    bool Save() override;
    // The supplier of the id with its city's UF; the state stays as it was.
    // The id already loaded does nothing; a missing one raises
    // "Fornecedor não encontrado !!!".
    void Load(int id) override;
    // Every field from the current row of the record's query.
    virtual void CarregaDaConsulta();
    // Deletes the supplier after checking that nothing refers to it.
    virtual void Exclui();

    // Id, name, UF, collaborator, salary, expense type and address emptied.
    void Limpa();
    void NovoId();
    // The supplier of the document (digits as stored); false when empty or
    // none.
    bool CarregaPorCPFCNPJ(const std::string& documento);
    // A document of fewer than 12 characters.
    bool EhPessoaFisica() const { return CPFCNPJ.size() < 12; }

private:
    void abreConsulta(const std::string& condicao, const Variant& valor);
};

// The base of every supplier reader: the source connection at hand and the
// load hook.
class TFornecedor : public TFornecedorBase {
    DOV_ACTIVE_RECORD(TFornecedor, TFornecedorBase)
public:
    // A new reader of the class that keeps the source connection.
    static std::unique_ptr<TFornecedor> CreateOrigem(TActiveRecordClass classe, TSourceConnection* conexaoOrigem);

    TSourceConnection* ConexaoOrigem = nullptr;  // not owned
    TSQLConnection* ConexaoDestino = nullptr;    // the record's own target connection
    // The reader's IdFornecedor is the source's own number of the supplier,
    // which the source's payables and purchase invoices name: when the save
    // cannot keep it (a source's 0 draws a new one), the suppliers' import
    // notes the number it got (NumeroNoDestino).
    bool NumeroDaOrigem = false;

    // Fills the record from the source row.
    virtual void CarregaOrigem(TMemDataSet& dataSet) = 0;
};

// One supplier code of a product.
class TProdutoFornecedor : public TActiveRecord {
    DOV_ACTIVE_RECORD(TProdutoFornecedor, TActiveRecord)
public:
    int IdProduto = 0;
    int IdFornecedor = 0;
    std::string Codigo;
    Currency QtdeEmbalagem;
    int IdGrupoIcms = 0;
    std::string CodNCM;
    std::string CodCEST;
    double IcmsPropriopRedBC = 0;
    double IcmsPropriopICMS = 0;
    bool IcmsSubDevidoManual = false;
    double IcmsSubDevidopRedBC = 0;
    double IcmsSubDevidopMVA = 0;
    double IcmsSubDevidopICMS = 0;
    double Med_vPMC = 0;
    std::string Med_cProdANVISA;

    // By column name; a missing column raises the data set's error.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Update-or-insert matched on product, supplier and code.
    bool Save() override;
};

// The target's number of the supplier the source numbers numeroOrigem: the
// number the suppliers' import gave it when it could not keep the source's
// (Renumerado), else numeroOrigem itself. Rows of the source that name a
// supplier (payables, purchase invoices) ask it, so that they follow the
// supplier whatever number it got.
int NumeroNoDestino(int numeroOrigem);
// Notes that the source's supplier numeroOrigem was written as numeroDestino.
void Renumerado(int numeroOrigem, int numeroDestino);
// Forgets every note (another source is opened, or its suppliers are
// imported afresh).
void EsqueceRenumerados();

// The supplier whose name is exactly the text; 0 when none.
int IdFornecedorPorNome(const std::string& nome);

// What the suppliers' "Limpar registros" deletes, in order.
const std::vector<std::string>& ComandosLimpaFornecedores();
void LimpaFornecedores(TSQLConnection& conexao);

}  // namespace UFornecedorVorn
