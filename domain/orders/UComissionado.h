#pragma once
// A person who earns commission on sales and services (a salesperson, a
// mechanic...), a row of TVdaComissionado joined with its speciality
// (TVdaComissionadoTipo). Every order owns one (its seller); the item
// commissions hold copies of theirs with their base and kind.
//
// The two passwords (Senha, FPSenha) are held in clear in memory and stored
// scrambled under the seller-password key; Veredor's own seller writer
// stores them the same way, so this record reads back what it wrote.

#include "foundation/DovActiveRecord.h"
#include "platform/Currency.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TSQLQuery;

// The key the seller passwords are scrambled with. Every program that
// writes or reads TVdaComissionado must use the same one: the default is
// the key the ERP's own seller record uses.
struct TSenhaComissionadoSettings {
    uint32_t Chave = 31071993;
};

extern TSenhaComissionadoSettings SenhaComissionadoSettings;

// A password as the seller's columns store it: its Windows-1252 bytes
// scrambled under the key. The result may hold any byte (a zero, one that
// Windows-1252 leaves undefined): the columns keep bytes, not text.
std::string CifraSenhaComissionado(std::string_view senha);
// The inverse: the password as UTF-8 text.
std::string DecifraSenhaComissionado(std::string_view gravada);
// Writes the two passwords of the stored seller, scrambled, in a statement
// of their own: the scrambled bytes bypass the text handling of the
// statement builder (which fits text to Windows-1252), so every byte
// reaches the column as it is. Empty passwords are stored as NULL.
void GravaSenhasComissionado(TSQLQuery& query, int32_t empresa, int32_t idComissionado, std::string_view senha,
                             std::string_view fpSenha);
// How a seller is shown: the id in at least three digits, then the name
// ("007 - ANA").
std::string LegendaComissionado(int32_t idComissionado, std::string_view nome);

// The seller's speciality (1 "VENDEDOR").
struct TEspecialidade {
    int32_t Id = 1;
    std::string Descricao = "VENDEDOR";
};

class TComissionado : public TActiveRecord {
    DOV_ACTIVE_RECORD(TComissionado, TActiveRecord)
public:
    int32_t Empresa = 0;
    int32_t IdComissionado = 0;
    std::string Nome;
    bool Ativo = true;
    TEspecialidade Especialidade;
    // 1 for a seller (speciality 1), 2 otherwise; item commissions set it
    // from their own row.
    uint8_t Tipo = 1;
    double Produto1 = 0;
    double Produto2 = 0;
    double Servico1 = 0;
    double Servico2 = 0;
    // Not stored with the seller: an item's commission sets it.
    Currency BaseComissao = Currency(100);
    bool RecebeComissaoPorProduto = false;
    bool RecebeComissaoPorServico = false;
    std::string Endereco;
    std::string Fone;
    bool UtilizaCaixa = false;
    bool Gerente = false;
    int32_t IdUsuarioVinculado = 0;
    int32_t IdGrupoComissao = 0;
    std::string CartaoIdentifid;
    // In clear; never shown nor logged.
    std::string Senha;
    int32_t TempoSenha = 0;
    bool FPSolicitaSenha = false;
    std::string FPLogin;
    // In clear; never shown nor logged.
    std::string FPSenha;

    // Empresa: the current company; the other defaults above.
    void Initialize() override;
    // A new object holding a copy of other.
    static std::unique_ptr<TComissionado> CreateCopia(const TComissionado& other);
    // Every field, Empresa and IdComissionado included.
    void AssignTo(TActiveRecord& dest) const override;
    // New: refuses an active seller of the same company with the same
    // upper-cased name ("Já existe um comissionado com o nome \"X\" !!!"),
    // draws the next id of the company when it has none and inserts;
    // loaded: updates; marked for deletion: deletes.
    bool Save() override;
    // The seller Id of the record's company. Nothing when Id is the one
    // held (0 on a new record); no row: ERecordNotFound "Comissionado %d
    // não encontrado !!!".
    void Load(int id) override;
    // The seller's columns of the row (the passwords deciphered); Empresa
    // and IdComissionado are not read from it.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The seller of the current company with the id, loaded; none for 0 or
    // an id without a row.
    static std::unique_ptr<TComissionado> Localiza(int idComissionado);
    TPrimaryKey GetPrimaryKey() const override;
    static std::string GetTableName() { return "TVdaComissionado"; }
    // "007 - ANA".
    std::string ToString() const override;
    // Id 0, seller speciality, no name, active, kind 1.
    virtual void Limpa();
};
