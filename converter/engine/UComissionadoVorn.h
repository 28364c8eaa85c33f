#pragma once
// Veredor's own seller record (TVdaComissionado): a salesperson or
// technician filled by the readers of the source drivers in
// LoadFromDataSet and only ever inserted; the sellers' clean-up.
//
// Its passwords are scrambled as the ERP's seller record (TComissionado)
// reads them back, under the same key; they are never shown or logged. The
// speciality and the state go to the columns the ERP's record reads
// (especialidade_id, Ativo) as well as to the older ones
// (IdComissionadoTipo, Status).

#include "foundation/DovActiveRecord.h"
#include "platform/Currency.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

class TComissionadoVorn : public TActiveRecord {
    DOV_ACTIVE_RECORD(TComissionadoVorn, TActiveRecord)
public:
    // A new reader of the class (which must be a TComissionadoVorn),
    // finished by its CreateOrigem.
    static std::unique_ptr<TComissionadoVorn> Cria(TClass classe, TSourceConnection* conexaoOrigem);
    ~TComissionadoVorn() override;

    int32_t Empresa = 1;
    int32_t IdComissionado = 0;
    std::string Nome;
    std::string Endereco;
    std::string Fone;
    // In clear; never shown nor logged.
    std::string Senha;
    int32_t IdComissionadoTipo = 1;
    // The speciality's description; not written.
    std::string ComissionadoTipo;
    // Commission rates.
    Currency Produto1;
    Currency Produto2;
    Currency Servico1;
    Currency Servico2;
    bool FPSolicitaSenha = false;
    std::string FPLogin;
    // In clear; never shown nor logged.
    std::string FPSenha;
    bool Ativo = true;
    bool Gerente = false;
    int32_t TempoSenha = 0;
    int32_t IdUsuariovinculado = 0;
    std::string CartaoIdentifid;

    TSourceConnection* ConexaoOrigem = nullptr;  // not owned
    std::unique_ptr<TMemDataSet> QueryOrigem;

    // Empresa: the current company; the other defaults above.
    void Initialize() override;
    // Keeps the source connection and makes QueryOrigem. An override calls
    // this one first.
    virtual void CreateOrigem(TSourceConnection* conexaoOrigem);
    // The speciality of the id with its description; 0 clears it. An id
    // without a row raises "Especialidade não encontrada !!!" (and leaves it
    // cleared).
    void SetIdComissionadoTipo(int32_t id);

    // Every field, the speciality through SetIdComissionadoTipo.
    void AssignTo(TActiveRecord& dest) const override;
    // Always inserts.
    bool Save() override;
    // The readers load from the source; nothing is read from the target.
    void Load(int id) override {}
    TPrimaryKey GetPrimaryKey() const override;
    // The readers' hook; nothing here.
    void LoadFromDataSet(TMemDataSet& dataSet) override {}
    // "005 - ANA".
    std::string ToString() const override;
    static std::string GetTableName() { return "TVdaComissionado"; }
    // Id 0, no speciality, no name, active.
    virtual void Limpa();
};

namespace UComissionadoVorn {

// "DELETE FROM TVdaComissionado".
const std::vector<std::string>& ComandosLimpaComissionados();
void LimpaComissionados(TSQLConnection& conexao);

}  // namespace UComissionadoVorn
